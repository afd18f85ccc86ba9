/*
 * Anchors the trace sink interface with its out-of-line virtual destructor.
 */
#include "platform/Trace.h"

ITraceSink::~ITraceSink() = default;
