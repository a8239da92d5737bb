/*
 * Times saving, loading and freeing a grid mesh of about a million triangles, next to a plain
 * write and read of as many bytes and, when TRIVET_BENCH_ASSIMP is defined, assimp on a PLY copy.
 * One Fixture, built on first use, holds the mesh and the folder of files that the cases share.
 * The load cases also record heap growth and report its median per triangle. Order matters: the
 * recording back-end stays once created, and the cases with argument 0 refuse to run when a render
 * system exists, so they are registered first.
 */
#include "RecordingRoot.h"

#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/MeshLoader.h"
#include "Trivet3D/scene/Submesh.h"

#include "Trivet3D/main/PluginBase.h"
#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/main/Root.h"

#include "trivetutils/File.h"

#include "Trivet3D/render_system/RenderSystem.h"

#include <benchmark/benchmark.h>

#ifdef TRIVET_BENCH_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#endif

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Trivet3D;

namespace
{
	// Points along one edge of the grid: 708 * 708 = 501,264 points, and 2 * 707 * 707 = 999,698
	// triangles.
	uint32_t const Side = 708;

	typedef TrivetBench::RecordingRoot Backend;

	//! Created by the first case that draws: the cases without a render system run before it.
	Backend & GetBackend()
	{
		static Backend s_backend;
		return s_backend;
	}

	//! Bytes the heap hands out at the moment (every arena, small blocks and mapped ones).
	double HeapInUse()
	{
		struct mallinfo2 l_info = mallinfo2();
		// A double lets callers subtract two readings and get a negative result, where unsigned
		// sizes would wrap.
		return double( l_info.uordblks ) + double( l_info.hblkhd );
	}

	//! A grid of Side x Side points cut into 2 (Side - 1)^2 triangles: 1,000,000 and a few.
	struct Fixture
	{
		// The process id in the folder name keeps runs at the same time apart. The mesh is
		// completed first, then saved, and only then is the file measured and the PLY copy
		// written.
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
					// Point (i, j) gets index i * Side + j, which the faces below rely on. The
					// height runs from 0 to 6, for example 12 % 7 = 5 at (3, 4), so the surface is
					// not flat and the normals differ.
					l_pSubmesh->AddPoint( float( i ), float( ( i * j ) % 7 ), float( j ) );
				}
			}

			// Stops one short of the edge because each cell also uses the next row and column.
			for ( uint32_t i = 0; i + 1 < Side; ++i )
			{
				for ( uint32_t j = 0; j + 1 < Side; ++j )
				{
					// Two triangles per cell share the diagonal from l_a to l_a + Side + 1. The
					// first cell gives (0, 708, 709) and (0, 709, 1).
					uint32_t l_a = i * Side + j;
					l_pSubmesh->AddFace( l_a, l_a + Side, l_a + Side + 1, 0 );
					l_pSubmesh->AddFace( l_a, l_a + Side + 1, l_a + 1, 0 );
				}
			}

			// Done before both files are written, so that they describe the mesh in the same final
			// state.
			m_pMesh->ComputeNormals();
			m_pMesh->SetNormals( eSmooth );
			MeshLoader().SaveToFile( m_folder.string(), m_pMesh );
			// Relies on SaveToFile naming the file after the mesh, "grid", as MeshPath spells it
			// out. file_size throws if there is no such file.
			m_uiBytes = std::filesystem::file_size( MeshPath() );
			_writePly( *l_pSubmesh );
		}

		~Fixture()
		{
			// With an error code, remove_all reports a failed removal instead of throwing out of
			// the destructor.
			std::error_code l_error;
			std::filesystem::remove_all( m_folder, l_error );
		}

		std::string MeshPath()const { return ( m_folder / "grid.tmsh" ).string(); }
		// A file of its own, so PlainWrite does not overwrite the mesh file that the load cases
		// read.
		std::string PlainPath()const { return ( m_folder / "plain.bin" ).string(); }
		//! The same mesh as indexed binary PLY: per point its position, normal and texture coordinates.
		std::string PlyPath()const { return ( m_folder / "grid.ply" ).string(); }

		// PLY keeps one normal and one texture coordinate pair per point, while the mesh keeps
		// them per face corner. The faces are walked and each corner writes to its point's slot,
		// so the last face visited decides.
		void _writePly( Submesh const & p_submesh )
		{
			uint32_t const l_uiNbPoints = p_submesh.GetNbPoints();
			// Eight floats per point: position at 0, normal at 3, texture coordinates at 6. A
			// point that no face used would keep zeros in the last five.
			std::vector< float > l_vertices( size_t( l_uiNbPoints ) * 8 );
			std::vector< unsigned char > l_faces;

			for ( uint32_t i = 0; i < l_uiNbPoints; ++i )
			{
				std::copy_n( p_submesh.GetPoint( i )->GetCoords(), 3, &l_vertices[size_t( i ) * 8] );
			}

			uint32_t l_uiNbFaces = 0;

			for ( auto const & l_pGroup : p_submesh.GetSmoothGroups() )
			{
				for ( auto const & l_pFace : l_pGroup->GetFaces() )
				{
					// One count byte, 3, followed by three 4-byte indices. These start at bytes 1,
					// 5 and 9, which are not aligned, hence the memcpy.
					unsigned char l_record[13] = { 3 };

					for ( uint32_t k = 0; k < 3; ++k )
					{
						Vertex const & l_vertex = static_cast< Face const & >( *l_pFace ).GetVertex( k );
						uint32_t const l_uiIndex = l_vertex.GetIndex();
						std::copy_n( l_vertex.GetNormal().GetCoords(), 3, &l_vertices[size_t( l_uiIndex ) * 8 + 3] );
						std::copy_n( l_vertex.GetTexCoord().GetCoords(), 2, &l_vertices[size_t( l_uiIndex ) * 8 + 6] );
						std::memcpy( l_record + 1 + 4 * k, &l_uiIndex, 4 );
					}

					l_faces.insert( l_faces.end(), l_record, l_record + sizeof( l_record ) );
					++l_uiNbFaces;
				}
			}

			// The property order must match the eight floats and the 13-byte record above. Values
			// are written as they lie in memory, which fits the declared format on a little-endian
			// machine.
			std::string const l_header = "ply\nformat binary_little_endian 1.0\nelement vertex " + std::to_string( l_uiNbPoints )
				+ "\nproperty float x\nproperty float y\nproperty float z\nproperty float nx\nproperty float ny\nproperty float nz"
				+ "\nproperty float s\nproperty float t\nelement face " + std::to_string( l_uiNbFaces )
				+ "\nproperty list uchar uint vertex_indices\nend_header\n";
			FILE * l_pFile = std::fopen( PlyPath().c_str(), "wb" );
			std::fwrite( l_header.data(), 1, l_header.size(), l_pFile );
			std::fwrite( l_vertices.data(), sizeof( float ), l_vertices.size(), l_pFile );
			std::fwrite( l_faces.data(), 1, l_faces.size(), l_pFile );
			std::fclose( l_pFile );
		}

		std::filesystem::path m_folder;
		// Kept for the whole run: MeshSave writes it again, and its face count is the divisor for
		// the memory figures.
		std::shared_ptr< Mesh > m_pMesh;
		uintmax_t m_uiBytes = 0;
	};

	Fixture & GetFixture()
	{
		// Built once, by whichever case asks first, and destroyed at exit, which removes the
		// folder.
		static Fixture s_fixture;
		return s_fixture;
	}

	void Report( benchmark::State & p_state )
	{
		// The byte rate is based on the size of the mesh file in all cases, also those that read
		// the PLY copy, so the rates share one scale. It needs the final iteration count, so it is
		// called after the loop.
		p_state.SetBytesProcessed( int64_t( p_state.iterations() ) * int64_t( GetFixture().m_uiBytes ) );
		p_state.counters["triangles"] = double( GetFixture().m_pMesh->GetNbFaces() );
	}

	//! The heap a loaded mesh holds, per triangle: the median over the iterations.
	void ReportMemory( benchmark::State & p_state, std::vector< double > & p_deltas )
	{
		Report( p_state );

		if ( !p_deltas.empty() )
		{
			// Only the middle element has to be in place, so a full sort is not needed. With four
			// values this picks index 2, the upper of the middle two. The caller's vector is
			// reordered.
			std::nth_element( p_deltas.begin(), p_deltas.begin() + p_deltas.size() / 2, p_deltas.end() );
			p_state.counters["bytes_per_triangle"] = p_deltas[p_deltas.size() / 2] / double( GetFixture().m_pMesh->GetNbFaces() );
		}

		// The objects a loaded triangle is made of, for where the bytes go.
		p_state.counters["face_bytes"] = double( sizeof( Trivet3D::Face ) );
		p_state.counters["vertex_bytes"] = double( sizeof( Trivet3D::Vertex ) );
	}

	//! Argument 0: no render system, the mesh's own data only; 1: with the recording back-end's buffers.
	bool SetUpRenderer( benchmark::State & p_state )
	{
		// Builds the fixture outside the timed loop and ahead of the back-end, so its own
		// allocations do not count towards a load.
		GetFixture();

		if ( p_state.range( 0 ) )
		{
			GetBackend();

			if ( !Trivet3D::RenderSystem::GetSingletonPtr() )
			{
				p_state.SkipWithError( "no recording back-end beside the program" );
				return false;
			}
		}
		else if ( Trivet3D::RenderSystem::GetSingletonPtr() )
		{
			// Loading now would no longer measure the mesh's own data alone, so the case is
			// skipped instead of giving a misleading figure.
			p_state.SkipWithError( "a render system already exists: run this case first or alone" );
			return false;
		}

		return true;
	}
}

static void MeshSave( benchmark::State & p_state )
{
	Fixture & l_fixture = GetFixture();

	for ( auto _ : p_state )
	{
		// Rewrites the file the load cases read, from the same mesh.
		benchmark::DoNotOptimize( MeshLoader().SaveToFile( l_fixture.m_folder.string(), l_fixture.m_pMesh ) );
	}

	Report( p_state );
}

static void PlainWrite( benchmark::State & p_state )
{
	Fixture & l_fixture = GetFixture();
	// As many bytes as the mesh file, prepared before the loop so that only opening, writing and
	// closing are timed.
	std::vector< char > l_bytes( l_fixture.m_uiBytes, 1 );

	for ( auto _ : p_state )
	{
		FILE * l_pFile = std::fopen( l_fixture.PlainPath().c_str(), "wb" );
		benchmark::DoNotOptimize( std::fwrite( l_bytes.data(), 1, l_bytes.size(), l_pFile ) );
		// Closing flushes the stream's buffer, so it belongs to the measured write.
		std::fclose( l_pFile );
	}

	Report( p_state );
}

static void MeshLoad( benchmark::State & p_state )
{
	if ( !SetUpRenderer( p_state ) )
	{
		return;
	}

	Fixture & l_fixture = GetFixture();
	std::vector< double > l_deltas;

	for ( auto _ : p_state )
	{
		double const l_dBefore = HeapInUse();
		std::shared_ptr< Mesh > l_pMesh = MeshLoader().LoadFromFile( nullptr, l_fixture.MeshPath() );
		benchmark::DoNotOptimize( l_pMesh.get() );
		// Released outside the measure: the load is what is timed.
		p_state.PauseTiming();
		// Read while the mesh is still alive; after the reset below the difference would no longer
		// show what it holds.
		l_deltas.push_back( HeapInUse() - l_dBefore );
		l_pMesh.reset();
		p_state.ResumeTiming();
	}

	ReportMemory( p_state, l_deltas );
}

static void MeshFree( benchmark::State & p_state )
{
	if ( !SetUpRenderer( p_state ) )
	{
		return;
	}

	Fixture & l_fixture = GetFixture();

	for ( auto _ : p_state )
	{
		p_state.PauseTiming();
		// Loading is done with the clock stopped, so that only the release below is timed.
		std::shared_ptr< Mesh > l_pMesh = MeshLoader().LoadFromFile( nullptr, l_fixture.MeshPath() );
		p_state.ResumeTiming();
		l_pMesh.reset();
		benchmark::ClobberMemory();
	}

	Report( p_state );
}

static void PlainRead( benchmark::State & p_state )
{
	Fixture & l_fixture = GetFixture();
	// Allocated once and reused, so the loop measures reading without the cost of memory for the
	// result.
	std::vector< char > l_bytes( l_fixture.m_uiBytes );

	for ( auto _ : p_state )
	{
		FILE * l_pFile = std::fopen( l_fixture.MeshPath().c_str(), "rb" );
		benchmark::DoNotOptimize( std::fread( l_bytes.data(), 1, l_bytes.size(), l_pFile ) );
		std::fclose( l_pFile );
	}

	Report( p_state );
}

#ifdef TRIVET_BENCH_ASSIMP
//! assimp reading the same mesh from indexed binary PLY, without post-processing.
static void AssimpPlyLoad( benchmark::State & p_state )
{
	Fixture & l_fixture = GetFixture();
	std::vector< double > l_deltas;
	// The importer owns the scene it returns, so it has to outlive each use of l_pScene.
	Assimp::Importer l_importer;

	for ( auto _ : p_state )
	{
		double const l_dBefore = HeapInUse();
		aiScene const * l_pScene = l_importer.ReadFile( l_fixture.PlyPath(), 0 );
		benchmark::DoNotOptimize( l_pScene );
		p_state.PauseTiming();
		l_deltas.push_back( HeapInUse() - l_dBefore );

		// Checks with the clock stopped that the scene holds one mesh with the fixture's face
		// count, so a partial read is not reported as a fast one.
		if ( !l_pScene || l_pScene->mNumMeshes != 1 || l_pScene->mMeshes[0]->mNumFaces != l_fixture.m_pMesh->GetNbFaces() )
		{
			p_state.SkipWithError( "assimp did not read the mesh" );
		}

		// Frees the scene before the next iteration takes its first heap reading.
		l_importer.FreeScene();
		p_state.ResumeTiming();
	}

	ReportMemory( p_state, l_deltas );
}

static void AssimpPlyFree( benchmark::State & p_state )
{
	Fixture & l_fixture = GetFixture();
	Assimp::Importer l_importer;

	for ( auto _ : p_state )
	{
		p_state.PauseTiming();
		benchmark::DoNotOptimize( l_importer.ReadFile( l_fixture.PlyPath(), 0 ) );
		p_state.ResumeTiming();
		l_importer.FreeScene();
		benchmark::ClobberMemory();
	}

	Report( p_state );
}
#endif

// The cases without a render system come first: the first case that draws creates it for good.
BENCHMARK( MeshSave )->Unit( benchmark::kMillisecond )->MinTime( 2.0 );
BENCHMARK( PlainWrite )->Unit( benchmark::kMillisecond )->MinTime( 2.0 );
BENCHMARK( MeshLoad )->Arg( 0 )->Unit( benchmark::kMillisecond )->MinTime( 2.0 );
BENCHMARK( MeshFree )->Arg( 0 )->Unit( benchmark::kMillisecond )->MinTime( 2.0 );
BENCHMARK( PlainRead )->Unit( benchmark::kMillisecond )->MinTime( 2.0 );
#ifdef TRIVET_BENCH_ASSIMP
BENCHMARK( AssimpPlyLoad )->Unit( benchmark::kMillisecond )->MinTime( 2.0 );
BENCHMARK( AssimpPlyFree )->Unit( benchmark::kMillisecond )->MinTime( 2.0 );
#endif
BENCHMARK( MeshLoad )->Arg( 1 )->Unit( benchmark::kMillisecond )->MinTime( 2.0 );
BENCHMARK( MeshFree )->Arg( 1 )->Unit( benchmark::kMillisecond )->MinTime( 2.0 );
