/*
 * Sends the log to a file in the capture's own temporary folder and reads it back on demand. Text
 * reads the whole file, Lines splits that text and Messages strips the stamps, so each call sees
 * the file as it is then.
 */
#include "support/LogCapture.h"

#include "Trivet3D/main/Logger.h"

#include <regex>
#include <sstream>

namespace TrivetTest
{
	LogCapture::LogCapture()
		: m_strPath( m_folder.File( "capture.log" ) )
	{
		Trivet3D::Logger::SetFileName( m_strPath, Trivet3D::Logger::eAll );
	}

	LogCapture::~LogCapture()
	{
		// Runs before m_folder is destroyed, so the log is redirected before its file is removed.
		Trivet3D::Logger::SetFileName( Trivet::String(), Trivet3D::Logger::eAll );
	}

	std::vector< std::string > LogCapture::Lines()const
	{
		std::vector< std::string > l_lines;
		std::istringstream l_stream( Text() );
		std::string l_line;

		while ( std::getline( l_stream, l_line ) )
		{
			l_lines.push_back( l_line );
		}

		return l_lines;
	}

	std::vector< std::string > LogCapture::Messages()const
	{
		static std::regex const s_stamp( R"(^\d{4}-\d{2}-\d{2} - \d{2}:\d{2}:\d{2}s - )" );
		std::vector< std::string > l_messages;

		for ( std::string const & l_line : Lines() )
		{
			std::smatch l_match;

			if ( std::regex_search( l_line, l_match, s_stamp ) )
			{
				l_messages.push_back( l_match.suffix().str() );
			}
			else
			{
				// A line without a stamp is kept whole, not dropped.
				l_messages.push_back( l_line );
			}
		}

		return l_messages;
	}

	std::string LogCapture::Text()const
	{
		return TempFolder::ReadAll( m_strPath );
	}

	void LogCapture::Clear()
	{
		Trivet3D::Logger::SetFileName( m_strPath, Trivet3D::Logger::eAll );
	}
}
