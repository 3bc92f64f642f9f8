// LeakSanitizer reads the committed suppressions (viewcontrol/lsan.supp) when the tests run
// under it. They would come in LSAN_OPTIONS, but test discovery passes the tests a single
// environment variable, and that one is QT_QPA_PLATFORM.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" PLOTARA_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
