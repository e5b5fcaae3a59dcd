#ifndef TESTS_SUPPORT_REFUSED_REPLAYS_H
#define TESTS_SUPPORT_REFUSED_REPLAYS_H

// Files in replay/ that the game refuses to show, as a player may find them there: an empty file,
// a saved replay cut inside its NEWGAME line, one naming NEWGAME only inside another line, and a
// folder named like a replay.

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

/// Writes them into replay/, the cut one from the saved replay at `saved` (which must hold a
/// "NEWGAME 0;" line); returns their names, or none when `saved` cannot be read.
inline std::vector<std::string> write_refused_replays(const std::string& saved)
{
    std::ifstream in(saved, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t newgame = whole.find("\nNEWGAME 0;");
    if (newgame == std::string::npos)
        return {};
    mkdir("replay", 0755);
    std::ofstream("replay/empty.rpl");
    std::ofstream("replay/cut.rpl", std::ios::binary) << whole.substr(0, newgame + 1 + 16);
    std::ofstream("replay/named.rpl") << "FIGHTNAME 0; NEWGAME\n";
    mkdir("replay/folder.rpl", 0755);
    return {"cut.rpl", "empty.rpl", "folder.rpl", "named.rpl"};
}

#endif
