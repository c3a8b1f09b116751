/*
 * Wraps the Win32 calls the host needs around its window: a console for output, COM on the UI
 * thread, the title bar's theme and the window's icons. The window functions take the native
 * handle as a plain pointer, so the header needs no Windows types.
 */
#include "host/windows_support.h"

#if defined(Q_OS_WIN)

#include "host/resources/host_resources.h"

#include <dwmapi.h>
#include <io.h>
#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <iostream>

namespace morvik {

namespace {
constexpr DWORD immersiveDarkModeAttribute = 20; // DWMWA_USE_IMMERSIVE_DARK_MODE
}

void attachConsoleWhenWanted() {
    // The order matters: a parent's console is preferred, and a new one is allocated only when
    // attaching fails under a debugger.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) AttachDebugConsole();
}

void AttachDebugConsole() {
    if (!AllocConsole()) return;
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
    // Puts the C++ streams in step with the C streams just reopened.
    std::ios::sync_with_stdio();
}

void initializeComApartment() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void uninitializeCom() {
    CoUninitialize();
}

void applyThemePreference(void* windowHandle) {
    // Size is the buffer's capacity on entry and the bytes read on return.
    DWORD light = 1;
    DWORD size = sizeof light;
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    if (status != ERROR_SUCCESS) return;
    const BOOL dark = light == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(static_cast<HWND>(windowHandle), immersiveDarkModeAttribute, &dark, sizeof dark);
}

void applyProgramIcon(void* windowHandle) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto load = [instance](int widthMetric, int heightMetric) {
        // Shared icons belong to the system, so no handle is destroyed here.
        return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(HOST_ICON_GROUP), IMAGE_ICON,
                                             GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), LR_SHARED));
    };
    const HWND window = static_cast<HWND>(windowHandle);
    // A failed load sends nothing, and the window keeps the icon it had.
    if (const HICON bigIcon = load(SM_CXICON, SM_CYICON))
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
    if (const HICON smallIcon = load(SM_CXSMICON, SM_CYSMICON))
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
}

} // namespace morvik

#endif
