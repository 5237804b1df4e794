// The velmar program run as a user starts it, from the build folder, with no shell between.
#pragma once
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace testsupport {

struct VelmarOutcome {
    int status = -1;  // the exit status; -1 when velmar did not exit by itself
    std::string out, err;
};

// Runs velmar with exactly these arguments, standard input from /dev/null and its output into
// the folder's velmar.out and velmar.err; the variables named in unset are taken out of its
// environment and the "NAME=value" texts of set added.
VelmarOutcome RunVelmar(const TempDir& dir, const std::vector<std::string>& args,
                        const std::vector<std::string>& unset = {}, const std::vector<std::string>& set = {});

}  // namespace testsupport
