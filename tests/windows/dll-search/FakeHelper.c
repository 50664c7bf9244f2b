/* What the stand-in client built with NEEDS_HELPER depends on. */
__declspec(dllexport) int HelperValue(void) { return 42; }
