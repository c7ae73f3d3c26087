// SPDX-License-Identifier: MIT
// Reads one object of a help file through the isolated reader: a process for the tests to kill
// while the reader's child is still at work.
//     htmlhelp_readprobe FILE TIME_LIMIT_MS
#include "isolatedreader_p.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 64;
    htmlhelp::IsolatedReadLimits limits;
    limits.timeLimit = std::chrono::milliseconds(std::atoi(argv[2]));
    limits.maxObject = 1u << 20;
    limits.maxTotal = 1u << 20;
    return htmlhelp::readObjectsIsolated(argv[1], {"/a.htm"}, limits) ? 0 : 1;
}
