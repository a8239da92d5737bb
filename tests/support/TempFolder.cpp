/*
 * Gives tests a private folder on disk and plain byte access to files in it, and finds the binary
 * and source folders. The object owns its folder, so paths from File and Write are good only while
 * it lives.
 */
#include "support/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace TrivetTest
{
	TempFolder::TempFolder()
	{
		std::string l_pattern = ( std::filesystem::temp_directory_path() / "trivet-XXXXXX" ).string();

		// mkdtemp replaces the X's in place, so the path is taken from l_pattern only afterwards.
		if ( !mkdtemp( l_pattern.data() ) )
		{
			throw std::runtime_error( "could not create a temporary folder" );
		}

		m_path = l_pattern;
	}

	TempFolder::~TempFolder()
	{
		// The error_code overload reports failure without throwing, which a destructor must not
		// do.
		std::error_code l_error;
		std::filesystem::remove_all( m_path, l_error );
	}

	std::string TempFolder::File( std::string const & p_name )const
	{
		return ( m_path / p_name ).string();
	}

	std::string TempFolder::Write( std::string const & p_name, std::string const & p_bytes )const
	{
		std::string l_path = File( p_name );
		std::ofstream l_stream( l_path, std::ios::binary );
		l_stream.write( p_bytes.data(), std::streamsize( p_bytes.size() ) );
		return l_path;
	}

	std::string TempFolder::ReadAll( std::string const & p_path )
	{
		std::ifstream l_stream( p_path, std::ios::binary );
		return std::string( std::istreambuf_iterator< char >( l_stream ), std::istreambuf_iterator< char >() );
	}

	std::string BinaryFolder()
	{
		char const * l_dir = std::getenv( "TRIVET_BIN_DIR" );
		return l_dir ? l_dir : TRIVET_DEFAULT_BIN_DIR;
	}

	std::string SourceFolder()
	{
		char const * l_dir = std::getenv( "TRIVET_SOURCE_DIR" );
		return l_dir ? l_dir : TRIVET_DEFAULT_SOURCE_DIR;
	}
}
