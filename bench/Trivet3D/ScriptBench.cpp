/*
 * Times the reading of a generated scene script on two levels: cutting the file into lines, and
 * parsing it into a scene manager. Both cases share one temporary file, written when GetScript is
 * first called and deleted when the static object is destroyed at exit. The generator asks the
 * parser's own root table whether it knows materials, so the script holds only sections that this
 * parser reads. Comparing the two cases shows how much of a parse goes beyond plain line reading.
 */
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/script/SceneFileContext.h"
#include "Trivet3D/script/SceneFileParser.h"

#include "trivetutils/File.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <malloc.h>
#include <unistd.h>

using Trivet::String;
using Trivet::Utils::File;
using Trivet::Utils::Path;

namespace
{
	std::size_t const cuLineCount = 100000;

	//! A scene script of about cuLineCount lines: nodes, objects with custom submeshes of faces, and
	//! materials when the parser reads them.
	std::string GenerateScript( bool p_bMaterials )
	{
		std::string l_strScript;
		std::size_t l_uiLines = 0;
		auto l_line = [&]( std::string const & p_strLine )
		{
			l_strScript += p_strLine;
			l_strScript += '\n';
			++l_uiLines;
		};

		// The count is tested only between blocks, so the last object is always closed. A block is
		// 100 lines, plus 8 for a material on every tenth: 1000 blocks without materials, or 992
		// with them (99 * 1008 + 108 + 100), both end on exactly 100,000 lines.
		for ( std::size_t i = 0; l_uiLines < cuLineCount; ++i )
		{
			std::string const l_strIndex = std::to_string( i );

			if ( p_bMaterials && i % 10 == 0 )
			{
				l_line( "material Material" + l_strIndex );
				l_line( "{" );
				l_line( "\tpass" );
				l_line( "\t{" );
				l_line( "\t\tdiffuse 1 0.5 0.25 1" );
				l_line( "\t\tshininess 20" );
				l_line( "\t}" );
				l_line( "}" );
			}

			l_line( "scene_node Node" + l_strIndex );
			l_line( "{" );
			l_line( "\tposition " + std::to_string( i % 100 ) + " 2.5 -3" );
			l_line( "\torientation 0 0 0 1" );
			l_line( "\tscale 1 1 1" );
			l_line( "}" );
			l_line( "object Object" + l_strIndex );
			l_line( "{" );
			l_line( "\tparent Node" + l_strIndex );
			l_line( "\tmesh Mesh" + l_strIndex );
			l_line( "\t{" );
			l_line( "\t\ttype custom" );
			l_line( "\t\tsubmesh" );
			l_line( "\t\t{" );

			for ( int v = 0; v < 20; ++v )
			{
				l_line( "\t\t\tvertex " + std::to_string( v ) + " " + std::to_string( v % 3 ) + ".5 0.25" );
			}

			l_line( "\t\t\tsmoothing_group" );
			l_line( "\t\t\t{" );

			for ( int f = 0; f < 30; ++f )
			{
				// The modulo keeps the highest index at 17 + 2 = 19, the last of the 20 vertices;
				// face 18 starts again at 0 1 2.
				l_line( "\t\t\t\tface " + std::to_string( f % 18 ) + " " + std::to_string( f % 18 + 1 ) + " " + std::to_string( f % 18 + 2 ) );
				l_line( "\t\t\t\tuv 0 0 1 0 1 1" );
			}

			l_line( "\t\t\t}" );
			l_line( "\t\t}" );
			l_line( "\t}" );
			l_line( "}" );
		}

		return l_strScript;
	}

	//! The generated script in a file of the temporary folder, removed at exit.
	class ScriptFile
	{
	public:
		ScriptFile()
		{
			bool l_bMaterials = false;
			{
				// The parser is given the manager's address, so it is declared second and
				// destroyed first. The inner scope ends both before the script is generated.
				Trivet3D::SceneManager l_manager;
				Trivet3D::SceneFileParser l_parser( &l_manager );
				l_bMaterials = l_parser.GetTable( Trivet3D::SceneFileContext::eSECTION_ROOT ).count( "material" ) != 0;
			}
			// The process id keeps two runs at the same time from writing to, or deleting, each
			// other's file.
			m_strPath = ( std::filesystem::temp_directory_path() / ( "trivet_script_bench_" + std::to_string( getpid() ) + ".tscn" ) ).string();
			// The local stream is flushed and closed when the constructor returns, so a caller of
			// GetScript finds the whole text on disk.
			std::ofstream l_stream( m_strPath, std::ios::binary );
			l_stream << GenerateScript( l_bMaterials );
		}

		~ScriptFile()
		{
			std::filesystem::remove( m_strPath );
		}

		std::string const & GetPath()const { return m_strPath; }

	private:
		std::string m_strPath;
	};

	ScriptFile const & GetScript()
	{
		static ScriptFile const s_file;
		return s_file;
	}
}

//! The plain read: the file line by line, as the parser's lines are cut.
static void ReadScriptLines( benchmark::State & p_state )
{
	String const l_strSeparators( "\r\n" );
	std::size_t l_uiLines = 0;

	for ( auto _ : p_state )
	{
		// Opened anew in each iteration, so every pass starts at the beginning of the file and the
		// opening is part of the time.
		File l_file( Path( GetScript().GetPath() ), File::eRead );
		String l_strLine;
		// Restarted per pass, so after the loop it holds the reads of one pass, which the item
		// count multiplies by the iterations.
		l_uiLines = 0;

		while ( l_file.IsOk() )
		{
			l_file.ReadLine( l_strLine, 1000, l_strSeparators );
			benchmark::DoNotOptimize( l_strLine.data() );
			++l_uiLines;
		}
	}

	p_state.counters["lines"] = double( l_uiLines );
	p_state.SetItemsProcessed( int64_t( p_state.iterations() ) * int64_t( l_uiLines ) );
}
BENCHMARK( ReadScriptLines )->Unit( benchmark::kMillisecond );

//! The whole parse, merge included, into a fresh scene manager each time.
static void ParseScript( benchmark::State & p_state )
{
	for ( auto _ : p_state )
	{
		// Building the manager and its scene is left out of the time, and so is their teardown
		// below; a fresh manager also means no names are left from the previous parse.
		p_state.PauseTiming();
		std::unique_ptr< Trivet3D::SceneManager > l_pManager = std::make_unique< Trivet3D::SceneManager >();
		Trivet3D::ScenePtr l_pMain = l_pManager->CreateScene( "MainScene" );
		p_state.ResumeTiming();

		Trivet3D::SceneFileParser l_parser( l_pManager.get() );
		bool l_bResult = l_parser.ParseFile( String( GetScript().GetPath() ), Trivet3D::SceneNodePtr() );
		benchmark::DoNotOptimize( l_bResult );

		p_state.PauseTiming();
		// This reference to the scene is dropped before the manager that created it.
		l_pMain.reset();
		l_pManager.reset();
		// The teardown's freed blocks are gathered now rather than by the next parse's first large allocation.
		malloc_trim( 0 );
		p_state.ResumeTiming();
	}

	p_state.SetItemsProcessed( int64_t( p_state.iterations() ) * int64_t( cuLineCount ) );
}
BENCHMARK( ParseScript )->Unit( benchmark::kMillisecond );
