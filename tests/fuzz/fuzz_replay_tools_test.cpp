// The extraction kit, the uninstaller and the palette utilities, replayed over the native variant
// the tools link.
#include "replay.h"

namespace fuzz_replay {

INSTANTIATE_TEST_SUITE_P(Readers, Replay,
                         ::testing::Values(Reader{"unzip", fuzzing::unzip}, Reader{"uninstall", fuzzing::uninstall},
                                           Reader{"palette", fuzzing::palette}),
                         reader_name);

}  // namespace fuzz_replay
