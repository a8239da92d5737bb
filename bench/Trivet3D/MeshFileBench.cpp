#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/MeshLoader.h"
#include "Trivet3D/scene/Submesh.h"

#include "Trivet3D/main/PluginBase.h"
#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/main/Root.h"

#include "trivetutils/File.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Trivet3D;

namespace
{
	uint32_t const Side = 708;

	//! A render system to draw from, when the recording back-end is found beside the program; without it
	//! the loads generate no buffers.
	struct Backend
	{
		Backend()
		{
			std::filesystem::path l_folder = std::filesystem::read_symlink( "/proc/self/exe" ).parent_path();
			m_pRoot = std::make_unique< Root >( 1000 );

			if ( std::filesystem::exists( l_folder / "RecordingBackend.so" )
				&& m_pRoot->LoadPlugin( PluginBase::eRenderSystem, Trivet::Utils::Path( "RecordingBackend" ), Trivet::Utils::Path( l_folder.string() ) ) )
			{
				if ( RendererDriverPtr l_pDriver = m_pRoot->GetRendererServer().GetRenderer( RendererDriver::eOpenGl3 ) )
				{
					l_pDriver->CreateRenderSystem( m_pRoot->GetSceneManager() );
				}
			}
		}

		std::unique_ptr< Root > m_pRoot;
	};

	//! A grid of Side x Side points cut into 2 (Side - 1)^2 triangles: 1,000,000 and a few.
	struct Fixture
	{
		Fixture()
			: m_folder( std::filesystem::temp_directory_path() / ( "trivet-bench-" + std::to_string( ::getpid() ) ) )
		{
			std::filesystem::create_directories( m_folder );
			m_pMesh = std::make_shared< Mesh >( nullptr, "grid" );
			std::shared_ptr< Submesh > l_pSubmesh = m_pMesh->CreateSubmesh( 1 );

			for ( uint32_t i = 0; i < Side; ++i )
			{
				for ( uint32_t j = 0; j < Side; ++j )
				{
					l_pSubmesh->AddPoint( float( i ), float( ( i * j ) % 7 ), float( j ) );
				}
			}

			for ( uint32_t i = 0; i + 1 < Side; ++i )
			{
				for ( uint32_t j = 0; j + 1 < Side; ++j )
				{
					uint32_t l_a = i * Side + j;
					l_pSubmesh->AddFace( l_a, l_a + Side, l_a + Side + 1, 0 );
					l_pSubmesh->AddFace( l_a, l_a + Side + 1, l_a + 1, 0 );
				}
			}

			m_pMesh->ComputeNormals();
			m_pMesh->SetNormals( eSmooth );
			MeshLoader().SaveToFile( m_folder.string(), m_pMesh );
			m_uiBytes = std::filesystem::file_size( MeshPath() );
		}

		~Fixture()
		{
			std::error_code l_error;
			std::filesystem::remove_all( m_folder, l_error );
		}

		std::string MeshPath()const { return ( m_folder / "grid.tmsh" ).string(); }
		std::string PlainPath()const { return ( m_folder / "plain.bin" ).string(); }

		Backend m_backend;
		std::filesystem::path m_folder;
		std::shared_ptr< Mesh > m_pMesh;
		uintmax_t m_uiBytes = 0;
	};

	Fixture & GetFixture()
	{
		static Fixture s_fixture;
		return s_fixture;
	}

	void Report( benchmark::State & p_state )
	{
		p_state.SetBytesProcessed( int64_t( p_state.iterations() ) * int64_t( GetFixture().m_uiBytes ) );
		p_state.counters["triangles"] = double( GetFixture().m_pMesh->GetNbFaces() );
	}
}

static void MeshSave( benchmark::State & p_state )
{
	Fixture & l_fixture = GetFixture();

	for ( auto _ : p_state )
	{
		benchmark::DoNotOptimize( MeshLoader().SaveToFile( l_fixture.m_folder.string(), l_fixture.m_pMesh ) );
	}

	Report( p_state );
}

static void PlainWrite( benchmark::State & p_state )
{
	Fixture & l_fixture = GetFixture();
	std::vector< char > l_bytes( l_fixture.m_uiBytes, 1 );

	for ( auto _ : p_state )
	{
		FILE * l_pFile = std::fopen( l_fixture.PlainPath().c_str(), "wb" );
		benchmark::DoNotOptimize( std::fwrite( l_bytes.data(), 1, l_bytes.size(), l_pFile ) );
		std::fclose( l_pFile );
	}

	Report( p_state );
}

static void MeshLoad( benchmark::State & p_state )
{
	Fixture & l_fixture = GetFixture();

	for ( auto _ : p_state )
	{
		std::shared_ptr< Mesh > l_pMesh = MeshLoader().LoadFromFile( nullptr, l_fixture.MeshPath() );
		benchmark::DoNotOptimize( l_pMesh.get() );
		// Released outside the measure: the load is what is timed.
		p_state.PauseTiming();
		l_pMesh.reset();
		p_state.ResumeTiming();
	}

	Report( p_state );
}

static void PlainRead( benchmark::State & p_state )
{
	Fixture & l_fixture = GetFixture();
	std::vector< char > l_bytes( l_fixture.m_uiBytes );

	for ( auto _ : p_state )
	{
		FILE * l_pFile = std::fopen( l_fixture.MeshPath().c_str(), "rb" );
		benchmark::DoNotOptimize( std::fread( l_bytes.data(), 1, l_bytes.size(), l_pFile ) );
		std::fclose( l_pFile );
	}

	Report( p_state );
}

BENCHMARK( MeshSave )->Unit( benchmark::kMillisecond )->MinTime( 2.0 );
BENCHMARK( PlainWrite )->Unit( benchmark::kMillisecond )->MinTime( 2.0 );
BENCHMARK( MeshLoad )->Unit( benchmark::kMillisecond )->MinTime( 2.0 );
BENCHMARK( PlainRead )->Unit( benchmark::kMillisecond )->MinTime( 2.0 );
