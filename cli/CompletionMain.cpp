// Writes tonegen's bash completion, made from its table of options, for the installation.

#include <iostream>

#include "TToneGenCommand.h"

int main()
{
    std::cout << TToneGenCommand::Completion();
    return std::cout.flush() ? 0 : 1;
}
