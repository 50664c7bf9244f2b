// Runs a program as its debugger and holds it at the moment it asks its
// message loop to end (user32's PostQuitMessage), which in Quivora is the
// last step of the show handler: the window is then on screen with its text,
// however quickly the run would otherwise be over. A test takes its
// screenshot, creates the release file, and the program goes on.
//   RunPaused.exe RELEASE_FILE PROGRAM [ARGUMENT]
// Prints "paused" when held and "exit N" at the end; returns the program's
// exit code, or 100 + n on a failure of its own.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

int Fail(const char* what, int code)
{
    std::printf("RunPaused: %s (error %lu)\n", what, GetLastError());
    std::fflush(stdout);
    return 100 + code;
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int main()
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 3) {
        std::printf("usage: RunPaused RELEASE_FILE PROGRAM [ARGUMENT]\n");
        return 102;
    }
    const std::wstring release = argv[1];
    std::wstring commandLine = L"\"" + std::wstring(argv[2]) + L"\"";
    if (argc > 3) {
        commandLine += L" \"" + std::wstring(argv[3]) + L"\"";
    }

    // System DLLs sit at the same address in every process of the session,
    // so the address found here is the one in the program.
    HMODULE user32 = LoadLibraryW(L"user32.dll");
    auto* target = reinterpret_cast<BYTE*>(GetProcAddress(user32, "PostQuitMessage"));
    if (target == nullptr) {
        return Fail("PostQuitMessage not found", 3);
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr,
            nullptr, &startup, &process)) {
        return Fail("cannot start the program", 4);
    }

    bool planted = false;
    bool held = false;
    BYTE original = 0;
    for (;;) {
        DEBUG_EVENT event{};
        if (!WaitForDebugEvent(&event, INFINITE)) {
            return Fail("lost the program", 5);
        }
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            if (event.u.CreateProcessInfo.hFile != nullptr) {
                CloseHandle(event.u.CreateProcessInfo.hFile);
            }
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile != nullptr) {
                CloseHandle(event.u.LoadDll.hFile);
            }
            if (!planted && ReadProcessMemory(process.hProcess, target, &original, 1, nullptr)) {
                const BYTE breakpoint = 0xCC;
                planted = WriteProcessMemory(process.hProcess, target, &breakpoint, 1, nullptr) != FALSE;
                FlushInstructionCache(process.hProcess, target, 1);
            }
            break;
        case EXCEPTION_DEBUG_EVENT: {
            const EXCEPTION_RECORD& record = event.u.Exception.ExceptionRecord;
            if (record.ExceptionCode != EXCEPTION_BREAKPOINT) {
                status = DBG_EXCEPTION_NOT_HANDLED;
                break;
            }
            if (record.ExceptionAddress != target || held) {
                break;  // the loader's own breakpoint
            }
            held = true;
            std::printf("paused\n");
            std::fflush(stdout);
            while (!Exists(release)) {
                Sleep(50);
            }
            // Put the instruction back and run it as if nothing happened.
            WriteProcessMemory(process.hProcess, target, &original, 1, nullptr);
            FlushInstructionCache(process.hProcess, target, 1);
            HANDLE thread = OpenThread(THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, event.dwThreadId);
            CONTEXT context{};
            context.ContextFlags = CONTEXT_CONTROL;
            if (thread == nullptr || !GetThreadContext(thread, &context)) {
                return Fail("cannot read the held thread", 6);
            }
            context.Rip = reinterpret_cast<DWORD64>(target);
            SetThreadContext(thread, &context);
            CloseHandle(thread);
            break;
        }
        case EXIT_PROCESS_DEBUG_EVENT: {
            const DWORD code = event.u.ExitProcess.dwExitCode;
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
            std::printf("exit %lu\n", code);
            std::fflush(stdout);
            return static_cast<int>(code);
        }
        default:
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
}
