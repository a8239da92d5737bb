#pragma once

#include "trivetutils/String.h"

namespace Trivet
{
	namespace Utils
	{
		//! A file path whose only separator is '/': every '\' becomes '/' on construction.
		class Path : public String
		{
		public:
			Path();
			Path( char const * p_path );
			Path( String const & p_path );
			Path( std::string const & p_path );
			Path( Path const & p_path );
			Path & operator=( Path const & p_path );

			//! The text before the last '/', empty when there is none.
			Path GetPath()const;
			//! The text after the last '/', without its extension.
			String GetFileName()const;
			//! The text after the last '.' of the whole path; the whole path when it has no '.'.
			String GetExtension()const;
			//! This path, one '/' and the name, appended unchanged.
			Path operator/( String const & p_name )const;
		};
	}
}
