/*
 * Times the engine's MD3 plug-in and assimp on the same generated model, which is written to the
 * temporary folder when its path is first requested.
 */
#include "ImportBench.h"

#include "support/Md3Writer.h"

#include <fstream>
#include <unistd.h>

namespace
{
	//! The largest test fixture: a 40 x 40 grid over 20 frames.
	std::string const & Fixture()
	{
		// The lambda runs once. Its unnamed stream is closed at the end of that statement, so the
		// file is complete before the path is returned. The process id keeps simultaneous runs
		// apart.
		static std::string const s_strPath = [] {
			std::string l_strPath = ( std::filesystem::temp_directory_path() / ( "trivet-bench-" + std::to_string( ::getpid() ) + ".md3" ) ).string();
			std::ofstream( l_strPath, std::ios::binary ) << TrivetTest::Md3Writer::Grid( 40, 20 ).Bytes();
			return l_strPath;
		}();
		return s_strPath;
	}

	struct RemoveFixture
	{
		~RemoveFixture()
		{
			std::error_code l_error;
			std::filesystem::remove( Fixture(), l_error );
		}
	} const s_remove;
}

static void BM_Md3LoaderImport( benchmark::State & p_state )
{
	TrivetBench::EngineImport( p_state, "Md3Loader", Fixture() );
}

static void BM_Md3AssimpImport( benchmark::State & p_state )
{
	TrivetBench::AssimpImport( p_state, Fixture() );
}

BENCHMARK( BM_Md3LoaderImport )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_Md3AssimpImport )->Unit( benchmark::kMillisecond );
