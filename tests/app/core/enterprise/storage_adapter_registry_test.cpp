/*
 * Covers the selection of storage backends by kind. A registry starts with memory alone;
 * placeholders and real backends are registered later, and select changes activeKind only when the
 * chosen backend opens. The name conversion of the kinds is tested at the end.
 */
#include "app/core/enterprise/storage_adapter_registry.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(StorageAdapterRegistryTest, OnlyMemoryIsThereAtFirst) {
    StorageAdapterRegistry registry;
    EXPECT_EQ(registry.activeKind(), StorageBackendKind::memory);

    const auto selected = registry.select(StorageBackendKind::jsonFile);
    ASSERT_TRUE(selected);
    // An unregistered kind is no failure: select succeeds with the value false and leaves the
    // active backend alone. Callers must therefore check both the result and its value.
    EXPECT_FALSE(*selected);
    EXPECT_EQ(registry.activeKind(), StorageBackendKind::memory);
}

TEST(StorageAdapterRegistryTest, AfterThePlaceholdersJsonFileOpensAndTheOthersFailWithTheirName) {
    StorageAdapterRegistry registry;
    registry.registerFuturePlaceholders();

    for (const auto kind :
         {StorageBackendKind::sqlite, StorageBackendKind::isar, StorageBackendKind::hive, StorageBackendKind::cloud}) {
        const auto selected = registry.select(kind);
        ASSERT_TRUE(selected.isFailure());
        EXPECT_EQ(selected.failure().message,
                  QStringLiteral("Storage backend \"%1\" not implemented yet").arg(storageBackendKindName(kind)));
        // The failed attempts share one registry, so memory must still be active after each of
        // them.
        EXPECT_EQ(registry.activeKind(), StorageBackendKind::memory);
    }

    const auto json = registry.select(StorageBackendKind::jsonFile);
    ASSERT_TRUE(json);
    EXPECT_TRUE(*json);
    EXPECT_EQ(registry.activeKind(), StorageBackendKind::jsonFile);
}

TEST(StorageAdapterRegistryTest, ARegisteredBackendReplacesThePlaceholder) {
    StorageAdapterRegistry registry;
    registry.registerFuturePlaceholders();
    // The entry for a kind is replaced, so the same sqlite selection that fails in the previous
    // test now succeeds. activeKind reports the kind used for registration, even though a memory
    // backend serves it.
    registry.registerBackend(StorageBackendKind::sqlite, std::make_shared<MemoryStorageBackend>());

    ASSERT_TRUE(registry.select(StorageBackendKind::sqlite));
    EXPECT_EQ(registry.activeKind(), StorageBackendKind::sqlite);
}

TEST(StorageBackendKindTest, NamesReadBack) {
    for (const auto kind : {StorageBackendKind::memory, StorageBackendKind::jsonFile, StorageBackendKind::sqlite,
                            StorageBackendKind::isar, StorageBackendKind::hive, StorageBackendKind::cloud})
        EXPECT_EQ(storageBackendKindNamed(storageBackendKindName(kind)), kind);
    // Names are matched case-sensitively, and an unknown one gives no value instead of a default.
    EXPECT_EQ(storageBackendKindNamed(QStringLiteral("JSONFILE")), std::nullopt);
}

} // namespace
} // namespace morvik
