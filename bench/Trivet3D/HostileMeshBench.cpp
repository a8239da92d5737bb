#include "RecordingRoot.h"

#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/MeshLoader.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Submesh.h"

#include "Trivet3D/main/PluginBase.h"
#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/main/Root.h"

#include "Trivet3D/render_system/RenderSystem.h"

#include "trivetutils/File.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Trivet3D;

// Mesh files that claim as much as their bytes allow, made of the smallest legal records, and small files
// claiming huge counts: what loading them costs in heap, per byte of file.
namespace
{
	uint32_t const Million = 1000000;
	//! With a render system every submesh has its renderer and buffers: fewer records keep the heap modest.
	uint32_t const RenderedRecords = Million / 10;
	//! Faces are real data, each record large: fewer of them keep the file modest.
	uint32_t const FaceCount = Million / 10;
	uint32_t const Huge = std::numeric_limits< uint32_t >::max();

	//! Bytes the heap hands out at the moment (every arena, small blocks and mapped ones).
	double HeapInUse()
	{
		struct mallinfo2 l_info = mallinfo2();
		return double( l_info.uordblks ) + double( l_info.hblkhd );
	}

	//! A mesh file laid out by hand: little-endian words and length-prefixed texts.
	class Bytes
	{
	public:
		Bytes & Word( uint32_t p_uiValue )
		{
			unsigned char l_bytes[4];
			std::memcpy( l_bytes, &p_uiValue, 4 );
			m_bytes.insert( m_bytes.end(), l_bytes, l_bytes + 4 );
			return *this;
		}

		Bytes & Text( std::string const & p_strText )
		{
			Word( uint32_t( p_strText.size() ) );
			m_bytes.insert( m_bytes.end(), p_strText.begin(), p_strText.end() );
			return *this;
		}

		//! The mesh name, its type (0) and its submesh count.
		Bytes & Header( uint32_t p_uiSubmeshes )
		{
			return Text( "hostile" ).Word( 0 ).Word( p_uiSubmeshes );
		}

		void WriteTo( std::string const & p_strPath )const
		{
			FILE * l_pFile = std::fopen( p_strPath.c_str(), "wb" );
			std::fwrite( m_bytes.data(), 1, m_bytes.size(), l_pFile );
			std::fclose( l_pFile );
		}

		std::vector< unsigned char > m_bytes;
	};

	enum eCASE
	{
		//! A million submeshes of no name, no point and no group (12 bytes each).
		eEmptySubmeshes,
		//! The same written by the engine: every submesh records the default material name.
		eSavedEmptySubmeshes,
		//! One submesh holding a million groups of no face (8 bytes each).
		eEmptyGroups,
		//! A registry file of a million meshes of no submesh, each of its own name.
		eEmptyMeshes,
		//! One submesh of a million points and no group (12 bytes each).
		ePoints,
		//! Faces on the same three points, every value 0 (108 bytes each).
		eFaces,
		//! Small files whose counts claim far more than they hold: all are refused.
		eClaimSubmeshes,
		eClaimPoints,
		eClaimGroups,
		eClaimFaces,
		eNbCases,
	};

	char const * const CaseNames[eNbCases] =
	{
		"EmptySubmeshes",
		"SavedEmptySubmeshes",
		"EmptyGroups",
		"EmptyMeshes",
		"Points",
		"Faces",
		"ClaimSubmeshes",
		"ClaimPoints",
		"ClaimGroups",
		"ClaimFaces",
	};

	struct Fixture
	{
		Fixture()
			: m_folder( std::filesystem::temp_directory_path() / ( "trivet-hostile-bench-" + std::to_string( ::getpid() ) ) )
		{
			std::filesystem::create_directories( m_folder );
			for ( bool l_bRendered : { false, true } )
			{
				uint32_t const l_uiCount = l_bRendered ? RenderedRecords : Million;
				Bytes l_submeshes;
				l_submeshes.Header( l_uiCount );

				for ( uint32_t i = 0; i < l_uiCount; ++i )
				{
					l_submeshes.Text( "" ).Word( 0 ).Word( 0 );
				}

				l_submeshes.WriteTo( Path( eEmptySubmeshes, l_bRendered ) );
				Bytes l_groups;
				l_groups.Header( 1 ).Text( "" ).Word( 0 ).Word( l_uiCount );

				for ( uint32_t i = 0; i < l_uiCount; ++i )
				{
					l_groups.Word( i + 1 ).Word( 0 );
				}

				l_groups.WriteTo( Path( eEmptyGroups, l_bRendered ) );
			}

			{
				std::shared_ptr< Mesh > l_pMesh = std::make_shared< Mesh >( nullptr, CaseNames[eSavedEmptySubmeshes] );

				for ( uint32_t i = 0; i < Million; ++i )
				{
					l_pMesh->CreateSubmesh( 0 );
				}

				MeshLoader().SaveToFile( m_folder.string(), l_pMesh );
			}

			Bytes l_meshes;
			l_meshes.Word( Million );

			for ( uint32_t i = 0; i < Million; ++i )
			{
				l_meshes.Text( std::to_string( i ) ).Word( 0 ).Word( 0 );
			}

			l_meshes.WriteTo( Path( eEmptyMeshes ) );
			Bytes l_points;
			l_points.Header( 1 ).Text( "" ).Word( Million );
			l_points.m_bytes.resize( l_points.m_bytes.size() + size_t( Million ) * 12 );
			l_points.Word( 0 ).WriteTo( Path( ePoints ) );
			Bytes l_faces;
			l_faces.Header( 1 ).Text( "" ).Word( 3 );
			l_faces.m_bytes.resize( l_faces.m_bytes.size() + 36 );
			l_faces.Word( 1 ).Word( 1 ).Word( FaceCount );

			for ( uint32_t i = 0; i < FaceCount; ++i )
			{
				l_faces.Word( 0 ).Word( 1 ).Word( 2 );
				l_faces.m_bytes.resize( l_faces.m_bytes.size() + Face::RecordSize - 12 );
			}

			l_faces.WriteTo( Path( eFaces ) );

			// Each claim is followed by a few records' worth of bytes, so only the count is wrong.
			Bytes l_claimSubmeshes;
			l_claimSubmeshes.Header( Huge );

			for ( uint32_t i = 0; i < 16; ++i )
			{
				l_claimSubmeshes.Text( "" ).Word( 0 ).Word( 0 );
			}

			l_claimSubmeshes.WriteTo( Path( eClaimSubmeshes ) );
			Bytes l_claimPoints;
			l_claimPoints.Header( 1 ).Text( "" ).Word( Huge );

			for ( uint32_t i = 0; i < 48; ++i )
			{
				l_claimPoints.Word( 0 );
			}

			l_claimPoints.WriteTo( Path( eClaimPoints ) );
			Bytes l_claimGroups;
			l_claimGroups.Header( 1 ).Text( "" ).Word( 0 ).Word( Huge );

			for ( uint32_t i = 0; i < 16; ++i )
			{
				l_claimGroups.Word( i + 1 ).Word( 0 );
			}

			l_claimGroups.WriteTo( Path( eClaimGroups ) );
			Bytes l_claimFaces;
			l_claimFaces.Header( 1 ).Text( "" ).Word( 3 );

			for ( uint32_t i = 0; i < 9; ++i )
			{
				l_claimFaces.Word( 0 );
			}

			l_claimFaces.Word( 1 ).Word( 1 ).Word( Huge );

			for ( uint32_t i = 0; i < Face::RecordSize / 4; ++i )
			{
				l_claimFaces.Word( 0 );
			}

			l_claimFaces.WriteTo( Path( eClaimFaces ) );
		}

		~Fixture()
		{
			std::error_code l_error;
			std::filesystem::remove_all( m_folder, l_error );
		}

		//! The rendered form of a case has fewer records.
		std::string Path( int p_iCase, bool p_bRendered = false )const
		{
			return ( m_folder / ( std::string( CaseNames[p_iCase] ) + ( p_bRendered ? "-rendered" : "" ) + ".tmsh" ) ).string();
		}

		std::filesystem::path m_folder;
	};

	Fixture & GetFixture()
	{
		static Fixture s_fixture;
		return s_fixture;
	}

	typedef TrivetBench::RecordingRoot Backend;
}

//! Argument 0: the case; argument 1: 0 without a render system, 1 with the recording back-end's (a tenth of
//! the records).
static void HostileLoad( benchmark::State & p_state )
{
	int const l_iCase = int( p_state.range( 0 ) );
	Fixture & l_fixture = GetFixture();

	if ( p_state.range( 1 ) )
	{
		static Backend s_backend;

		if ( !RenderSystem::GetSingletonPtr() )
		{
			p_state.SkipWithError( "no recording back-end beside the program" );
			return;
		}
	}
	else if ( RenderSystem::GetSingletonPtr() )
	{
		p_state.SkipWithError( "a render system already exists: run this case first or alone" );
		return;
	}

	bool const l_bRefused = l_iCase >= eClaimSubmeshes;
	std::string const l_strPath = l_fixture.Path( l_iCase, p_state.range( 1 ) != 0 );
	double const l_dFileBytes = double( std::filesystem::file_size( l_strPath ) );
	std::vector< double > l_deltas;

	for ( auto _ : p_state )
	{
		double const l_dBefore = HeapInUse();
		std::shared_ptr< Mesh > l_pMesh;
		std::unique_ptr< MeshManager > l_pManager;
		bool l_bLoaded = false;

		if ( l_iCase == eEmptyMeshes )
		{
			l_pManager = std::make_unique< MeshManager >( nullptr );
			Trivet::Utils::File l_file( l_strPath, Trivet::Utils::File::eRead | Trivet::Utils::File::eBinary );
			l_bLoaded = l_pManager->Load( l_file ) && l_pManager->GetElementCount() == Million;
		}
		else
		{
			l_pMesh = MeshLoader().LoadFromFile( nullptr, l_strPath );
			l_bLoaded = bool( l_pMesh );
		}

		benchmark::DoNotOptimize( l_pMesh.get() );
		p_state.PauseTiming();
		l_deltas.push_back( HeapInUse() - l_dBefore );

		if ( l_bLoaded == l_bRefused )
		{
			p_state.SkipWithError( l_bRefused ? "the file was not refused" : "the file was not loaded" );
		}

		l_pMesh.reset();
		l_pManager.reset();
		p_state.ResumeTiming();
	}

	std::nth_element( l_deltas.begin(), l_deltas.begin() + l_deltas.size() / 2, l_deltas.end() );
	p_state.counters["file_bytes"] = l_dFileBytes;
	p_state.counters["bytes_per_file_byte"] = l_deltas.empty() ? 0.0 : l_deltas[l_deltas.size() / 2] / l_dFileBytes;
	p_state.SetLabel( CaseNames[l_iCase] );
}

static void Cases( benchmark::internal::Benchmark * p_pBench )
{
	for ( int i = 0; i < eNbCases; ++i )
	{
		p_pBench->Args( { i, 0 } );
	}
}

// The cases without a render system first: the first case that draws creates it for good.
BENCHMARK( HostileLoad )->Apply( Cases )->Unit( benchmark::kMillisecond );
BENCHMARK( HostileLoad )->Args( { eEmptySubmeshes, 1 } )->Args( { eEmptyGroups, 1 } )->Unit( benchmark::kMillisecond );
