/* A stand-in for fbclient.dll: it leaves a file beside itself when it is
   loaded ("<its path>.loaded") and offers no master interface, so a program
   that takes it says so. Built with -DNEEDS_HELPER it also needs
   fbhelper.dll, which a loader finds only when it searches the stand-in's own
   folder for what it depends on. */
#include <windows.h>

#ifdef NEEDS_HELPER
__declspec(dllimport) int HelperValue(void);
#endif

__declspec(dllexport) void* fb_get_master_interface(void)
{
#ifdef NEEDS_HELPER
    (void)HelperValue();
#endif
    return NULL;
}

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        char path[MAX_PATH + 16];
        DWORD n = GetModuleFileNameA(self, path, MAX_PATH);
        if (n > 0 && n < MAX_PATH) {
            lstrcatA(path, ".loaded");
            HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
            if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
        }
    }
    return TRUE;
}
