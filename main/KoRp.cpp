/*
 * Hands the command line to RunMainProgram, whose result becomes the exit code.
 */
#include "RpMainProgram.h"

int main(int argc, char **argv)
{
    return RunMainProgram(argc, argv);
}
