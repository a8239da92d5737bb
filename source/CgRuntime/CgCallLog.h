#pragma once

#include <string>
#include <vector>

namespace Trivet
{
	namespace Cg
	{
		//! A record of the runtime's entry points as they are called, for checking a caller's call order.
		/*!
		Off until started. Each entry is the function's name, followed for a profile or program call by
		the profile ("cgGLBindProgram 7007").
		*/
		class __attribute__( ( visibility( "default" ) ) ) CgCallLog
		{
		public:
			static void Start();
			static void Stop();
			//! The calls recorded since the start or the last Take.
			static std::vector< std::string > Take();
			static void Record( std::string const & p_strCall );
		};
	}
}
