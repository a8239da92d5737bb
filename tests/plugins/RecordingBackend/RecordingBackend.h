#pragma once

#include "RecordingLog.h"

#include <string>

namespace TrivetTest
{
	//! The plug-in's one call log.
	RecordingLog & BackendLog();
	//! A number as the log writes it ("C" style, shortest form).
	std::string LogNumber( double p_dValue );
}
