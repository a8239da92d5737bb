#pragma once

#include "support/TempFolder.h"

#include <string>
#include <vector>

namespace TrivetTest
{
	//! Points the three log levels at one file of a temporary folder for its lifetime.
	/*!
	Lines() gives what was logged since construction (or the last Clear), one entry per line without the
	line break; Messages() gives the same lines without their time stamp, i.e. "<header><text>".
	On destruction the log levels are left without a file, so later entries are dropped.
	*/
	class LogCapture
	{
	public:
		LogCapture();
		~LogCapture();
		LogCapture( LogCapture const & ) = delete;
		LogCapture & operator=( LogCapture const & ) = delete;

		//! Whole lines, time stamp included.
		std::vector< std::string > Lines()const;
		//! The lines without their "YYYY-MM-DD - HH:MM:SSs - " prefix.
		std::vector< std::string > Messages()const;
		//! The file's whole content.
		std::string Text()const;
		//! Empties the file: later calls see only what is logged from now on.
		void Clear();
		//! The log file's path.
		std::string const & FilePath()const { return m_strPath; }

	private:
		TempFolder m_folder;
		std::string m_strPath;
	};
}
