// These tests repeat short operations thousands of times. With its usual quarantine the address sanitizer spends a
// third of their time on fresh pages, and this one still holds all that a run frees.
// The sanitizer looks for this name.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16:malloc_context_size=12";
}
