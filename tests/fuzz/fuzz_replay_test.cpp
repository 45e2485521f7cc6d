// The readers that draw into buffers, replayed in the variant this test is built for.
#include "replay.h"

namespace fuzz_replay {

INSTANTIATE_TEST_SUITE_P(Readers, Replay,
                         ::testing::Values(Reader{"bmp", fuzzing::bmp}, Reader{"pcx", fuzzing::pcx},
                                           Reader{"jpeg", fuzzing::jpeg}, Reader{"flic", fuzzing::flic},
                                           Reader{"avi", fuzzing::avi}, Reader{"clipboard", fuzzing::clipboard}),
                         reader_name);

}  // namespace fuzz_replay
