// The tests provoke failed allocations with impossible sizes; the sanitizers
// must answer them with null as the C library does, instead of stopping.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }
