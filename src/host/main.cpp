// The stand-alone program. All of its work is in the library.
#include "qorbel/qorbel.h"

int main(int argumentCount, char** arguments) {
    return qorbelMain(argumentCount, arguments);
}
