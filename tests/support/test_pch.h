#pragma once

#include "../../cmake/morvik_pch.h"

#include "support/qt_printers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
