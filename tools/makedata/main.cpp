// makedata SOURCE OUTPUT: builds the client's data directory from the sources in data/.
#include <cstdio>
#include <string>
#include <vector>

#include "common/DataSetBuilder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: makedata SOURCE-FOLDER OUTPUT-FOLDER\n");
    return 2;
  }
  std::vector<std::string> errors;
  const bool ok = tools::BuildDataSet(argv[1], argv[2], errors);
  for (const auto& e : errors) std::fprintf(stderr, "makedata: %s\n", e.c_str());
  return ok ? 0 : 1;
}
