// A shared library that is no component: none of the entry points.
extern "C" __attribute__((visibility("default"))) int brxTestBrokenAnswer()
{
    return 42;
}
