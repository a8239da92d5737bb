/*
 * Holds a file path as a string with forward slashes. The constructors that take text turn
 * backslashes into slashes, so the query methods need to look for '/' alone. Those methods only
 * cut the text and never touch the disk.
 */
#include "trivetutils/Path.h"

#include <algorithm>

namespace Trivet
{
	namespace Utils
	{
		namespace
		{
			void ToSlashes( std::string & p_text )
			{
				std::replace( p_text.begin(), p_text.end(), '\\', '/' );
			}
		}

		Path::Path()
		{
		}

		// A null pointer gives an empty path, because the String constructor tests for it.
		Path::Path( char const * p_path )
			: String( p_path )
		{
			ToSlashes( *this );
		}

		Path::Path( String const & p_path )
			: String( p_path )
		{
			ToSlashes( *this );
		}

		Path::Path( std::string const & p_path )
			: String( p_path )
		{
			ToSlashes( *this );
		}

		// A Path is kept as it is: the result of operator/ keeps its appended name unchanged.
		Path::Path( Path const & p_path )
			: String( static_cast< String const & >( p_path ) )
		{
		}

		Path & Path::operator=( Path const & p_path )
		{
			String::operator=( static_cast< String const & >( p_path ) );
			return *this;
		}

		// "a/b/c.png" gives "a/b"; without a slash the result is empty.
		Path Path::GetPath()const
		{
			Path l_result;
			size_type l_pos = rfind( '/' );

			if ( l_pos != npos )
			{
				l_result.assign( *this, 0, l_pos );
			}

			return l_result;
		}

		// Only the last dot is cut: "a/b.tar.gz" gives "b.tar".
		String Path::GetFileName()const
		{
			size_type l_pos = rfind( '/' );
			String l_result = l_pos == npos ? String( *this ) : substr( l_pos + 1 );
			l_pos = l_result.rfind( '.' );

			if ( l_pos != npos )
			{
				l_result.erase( l_pos );
			}

			return l_result;
		}

		String Path::GetExtension()const
		{
			size_type l_pos = rfind( '.' );
			return l_pos == npos ? String( *this ) : substr( l_pos + 1 );
		}

		Path Path::operator/( String const & p_name )const
		{
			Path l_result( *this );
			l_result.append( "/" );
			l_result.append( p_name );
			return l_result;
		}
	}
}
