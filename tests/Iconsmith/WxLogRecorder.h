/*
 * Swaps itself in as wxWidgets' active log target on construction and puts the target it displaced
 * back on destruction, so recorders whose lifetimes overlap must end in the reverse order of their
 * start. Between the two, each logged message is appended to a list that the query methods search
 * or join.
 */
#pragma once

#include <wx/log.h>

#include <string>
#include <vector>

namespace IconsmithTest
{
	//! Takes wxWidgets' log for its lifetime and keeps every line, in UTF-8; no dialog ever shows.
	class WxLogRecorder
		: public wxLog
	{
	public:
		WxLogRecorder()
			: m_pPrevious( wxLog::SetActiveTarget( this ) )
		{
		}

		~WxLogRecorder()override
		{
			wxLog::SetActiveTarget( m_pPrevious );
		}

		std::vector< std::string > const & Lines()const { return m_lines; }

		bool Has( std::string const & p_line )const
		{
			for ( std::string const & l_line : m_lines )
			{
				if ( l_line == p_line )
				{
					return true;
				}
			}

			return false;
		}

		bool HasStartingWith( std::string const & p_start )const
		{
			for ( std::string const & l_line : m_lines )
			{
				// Searching backwards from position 0 can match only at the start, so this is a
				// prefix test; an empty p_start matches any recorded line.
				if ( l_line.rfind( p_start, 0 ) == 0 )
				{
					return true;
				}
			}

			return false;
		}

		std::string All()const
		{
			std::string l_text;

			for ( std::string const & l_line : m_lines )
			{
				l_text += l_line + "\n";
			}

			return l_text;
		}

	protected:
		void DoLogRecord( wxLogLevel, wxString const & p_message, wxLogRecordInfo const & )override
		{
			m_lines.push_back( p_message.utf8_string() );
		}

	private:
		wxLog * m_pPrevious;
		std::vector< std::string > m_lines;
	};
}
