/*
 * Runs the companion and makes its return value the exit code.
 */
#include "companion.h"

int main() { return ktw::RunCompanion(); }
