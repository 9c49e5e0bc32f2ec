/*
 * Passes the process arguments to RunMainProcedure, whose result becomes the exit status.
 */
#include "shell/startup.h"

int main(int argc, char** argv) { return vellumkit::RunMainProcedure(argc, argv); }
