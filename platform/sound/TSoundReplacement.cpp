/*
 * Brackets a scope with BeginReplacement and EndReplacement on one sound output.
 */
#include "TSoundReplacement.h"

#include "TSoundOutput.h"

TSoundReplacement::TSoundReplacement(TSoundOutput& Output) : FOutput(Output) { FOutput.BeginReplacement(); }

TSoundReplacement::~TSoundReplacement() { FOutput.EndReplacement(); }
