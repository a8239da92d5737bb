/*
 * Keeps a process-wide list of call names behind its own mutex, so entry points can record without
 * holding the registry's lock. Start and Stop both empty the list, so calls not yet taken are
 * lost.
 */
#include "CgRuntime/CgCallLog.h"

#include <mutex>

namespace Trivet
{
	namespace Cg
	{
		namespace
		{
			std::mutex s_mutex;
			bool s_bRecording = false;
			std::vector< std::string > s_arrayCalls;
		}

		void CgCallLog::Start()
		{
			std::lock_guard< std::mutex > l_lock( s_mutex );
			s_bRecording = true;
			s_arrayCalls.clear();
		}

		void CgCallLog::Stop()
		{
			std::lock_guard< std::mutex > l_lock( s_mutex );
			s_bRecording = false;
			s_arrayCalls.clear();
		}

		std::vector< std::string > CgCallLog::Take()
		{
			std::lock_guard< std::mutex > l_lock( s_mutex );
			std::vector< std::string > l_result;
			// Swapping with an empty vector hands over the calls and clears the list in one step;
			// recording stays on.
			l_result.swap( s_arrayCalls );
			return l_result;
		}

		void CgCallLog::Record( std::string const & p_strCall )
		{
			std::lock_guard< std::mutex > l_lock( s_mutex );

			if ( s_bRecording )
			{
				s_arrayCalls.push_back( p_strCall );
			}
		}
	}
}
