// Entry point: everything happens in the platform layer's event loop.
#include "platform/application.h"

int main(int argc, char** argv) { return run_application(argc, argv); }
