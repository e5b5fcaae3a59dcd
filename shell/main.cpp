/*
 * Entry point: hands the command line to parse_command_line, then returns 0.
 */
#include "shell/options.h"

int main(int argc, char** argv)
{
    parse_command_line(argc, argv);
    return 0;
}
