// The stand-alone program. All of its work is in the library.
extern "C" int qorbelMain(int argc, char** argv);

int main(int argc, char** argv) {
    return qorbelMain(argc, argv);
}
