#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int qorbelMain(int, char**) {
    return EXIT_FAILURE;
}
