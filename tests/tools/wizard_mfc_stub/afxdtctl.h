// Test stub: nothing of this header is used by the generated projects.
#pragma once
