// Writes the commands the program's permission table grants, as JSON, so that tests which try
// every granted command take the list from the program rather than from a copy of it.
// Usage: corvanta-granted-commands OUTPUT_FILE
//
// The file holds an array of {"command": KEY, "local": BOOL, "remote": BOOL}: whether some grant
// of the command applies to local pages and whether some applies to remote ones.

#include <fstream>
#include <iostream>

#include "support/json.hpp"

#include "config/permission_table_data.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: corvanta-granted-commands OUTPUT_FILE\n";
        return 2;
    }
    auto table = corvanta::config::build_permission_table();
    if (!table.ok()) {
        std::cerr << "granted-commands: " << table.error().message << "\n";
        return 1;
    }
    corvanta::Json commands = corvanta::Json::array();
    for (const auto& [command, grants] : table->allowed) {
        bool local = false;
        bool remote = false;
        for (const auto& grant : grants) {
            local = local || !grant.context.remote;
            remote = remote || grant.context.remote;
        }
        commands.push_back({{"command", command}, {"local", local}, {"remote", remote}});
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << commands.dump(1) << "\n";
    if (!out) {
        std::cerr << "granted-commands: could not write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
