/*
 * Compares one Loop subdivision pass by the engine's plug-in with OpenSubdiv's on the same closed
 * torus of 100,000 triangles. A third divider does only the bookkeeping such a pass needs, which
 * shows how much of the plug-in's time belongs to the engine's own objects. A pass changes its
 * submesh, so the engine benchmarks build a new one from the shared mesh in every iteration with
 * the clock stopped. SideBySide times both libraries in turn and reports the ratio.
 */
#include "LoopRefiner/LoopMeshes.h"

#include "Trivet3D/main/DividerPlugin.h"
#include "Trivet3D/main/PluginBase.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/Subdivider.h"
#include "Trivet3D/scene/Submesh.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <utility>
#include <vector>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
	//! 250 x 200 quads of a closed torus: 100,000 triangles on 50,000 points.
	TrivetTest::TriangleMesh const & ClosedMesh()
	{
		// Built on the first call and read-only from then on, so the benchmarks can share it.
		static TrivetTest::TriangleMesh const s_mesh = TrivetTest::Torus( 250, 200 );
		return s_mesh;
	}

	// Points go in first and in their original order, because the faces refer to them by index.
	// Coordinates are narrowed to float on the way.
	std::shared_ptr< Trivet3D::Submesh > ToSubmesh( TrivetTest::TriangleMesh const & p_mesh )
	{
		std::shared_ptr< Trivet3D::Submesh > l_pReturn = std::make_shared< Trivet3D::Submesh >( 1 );

		for ( auto const & l_point : p_mesh.m_points )
		{
			l_pReturn->AddPoint( float( l_point[0] ), float( l_point[1] ), float( l_point[2] ) );
		}

		for ( auto const & l_face : p_mesh.m_faces )
		{
			l_pReturn->AddFace( l_face[0], l_face[1], l_face[2], 0u );
		}

		return l_pReturn;
	}

	std::string ExecutableFolder()
	{
		char l_szPath[4096] = {};
		// readlink adds no terminating zero, so the string is built from the returned length. A
		// failure returns -1 and gives an empty path.
		ssize_t const l_iLength = readlink( "/proc/self/exe", l_szPath, sizeof( l_szPath ) - 1 );
		std::string const l_strPath( l_szPath, l_iLength > 0 ? size_t( l_iLength ) : 0u );
		// Cuts at the last slash: "/opt/bench/Loop" becomes "/opt/bench". An empty path has no
		// slash and stays empty.
		return l_strPath.substr( 0, l_strPath.find_last_of( '/' ) );
	}

	//! A root with the divider plug-in loaded by name from the benchmark's folder, no render system.
	class LoopPlugin
	{
	public:
		LoopPlugin()
			: m_pRoot( std::make_unique< Trivet3D::Root >( 1000u ) )
		{
			m_pPlugin = std::dynamic_pointer_cast< Trivet3D::DividerPlugin >( m_pRoot->LoadPlugin( Trivet3D::PluginBase::eDivider, Trivet::Utils::Path( "LoopRefiner" ), Trivet::Utils::Path( ExecutableFolder() ) ) );

			if ( !m_pPlugin )
			{
				// A missing plug-in ends the constructor here, so every LoopPlugin that exists can
				// be used without a null check.
				throw std::runtime_error( "LoopRefiner did not load" );
			}
		}

		~LoopPlugin()
		{
			// The plug-in is let go before the root that loaded it.
			m_pPlugin.reset();
			m_pRoot.reset();
		}

		std::shared_ptr< Trivet3D::Subdivider > Divider( std::shared_ptr< Trivet3D::Submesh > const & p_pSubmesh )
		{
			// The shared pointer takes ownership of the new divider. The divider is made from a
			// raw pointer to the submesh, so the caller has to keep the submesh alive.
			return std::shared_ptr< Trivet3D::Subdivider >( m_pPlugin->CreateDivider( p_pSubmesh.get() ) );
		}

	private:
		std::unique_ptr< Trivet3D::Root > m_pRoot;
		std::shared_ptr< Trivet3D::DividerPlugin > m_pPlugin;
	};

	//! One direct pass without buffers; returns the faces it made.
	uint32_t LoopPass( LoopPlugin & p_plugin, std::shared_ptr< Trivet3D::Submesh > const & p_pSubmesh )
	{
		Trivet::Math::Point< float, 3 > const l_centre( 0.0f, 0.0f, 0.0f );
		p_pSubmesh->Subdivide( p_plugin.Divider( p_pSubmesh ), &l_centre, false, false );
		return p_pSubmesh->GetNbFaces();
	}

	//! OpenSubdiv's topology, one uniform level and the positions interpolated; returns the faces made.
	uint32_t OsdPass( TrivetTest::TriangleMesh const & p_mesh )
	{
		TrivetTest::OsdRefinement const l_refinement = TrivetTest::OsdLoop( p_mesh, 1, false );
		// Marks the interpolated positions as used, so that the optimiser cannot drop the work
		// that produced them.
		benchmark::DoNotOptimize( l_refinement.m_points.data() );
		// Level 0 is the input and level 1 the refined mesh. Each triangle becomes four, so
		// 100,000 faces give 400,000.
		return uint32_t( l_refinement.m_pRefiner->GetLevel( 1 ).GetNumFaces() );
	}

	//! A divider that only makes what a Loop pass must make through the base: a point per edge (the
	//! edges listed beforehand) and four faces with texture coordinates per face, the old faces dropped.
	class FrameworkFloor : public Trivet3D::Subdivider
	{
	public:
		// p_faceEdges holds three edge numbers per face, in the order of the submesh's faces and
		// with the edges ab, bc, ca in turn. Only a reference is kept, so the vector must outlive
		// this object.
		FrameworkFloor( std::shared_ptr< Trivet3D::Submesh > const & p_pSubmesh, std::vector< std::array< uint32_t, 3 > > const & p_faceEdges, uint32_t p_uiEdges )
			: Subdivider( p_pSubmesh )
			, m_faceEdges( p_faceEdges )
			, m_uiEdges( p_uiEdges )
		{
		}

		~FrameworkFloor()override
		{
			// The qualified name calls this class's version without virtual dispatch, which in a
			// destructor could not reach a derived class anyway.
			FrameworkFloor::Cleanup();
		}

	private:
		void _subdivide()override
		{
			// Taken before any point is added, so the point for edge k has the index l_uiFirst +
			// k.
			uint32_t const l_uiFirst = GetNbPoints();

			for ( uint32_t i = 0; i < m_uiEdges; ++i )
			{
				// The position does not matter here, since only the cost of creating the point is
				// measured.
				AddPoint( 0.0f, 0.0f, 0.0f );
			}

			Trivet3D::SmoothingGroup::FacePtrArray l_faces;
			// Swapping moves the old faces into a local list and leaves the group empty. AddFace
			// can then fill the group without disturbing the loop, and the old faces are released
			// when the function returns.
			l_faces.swap( m_smoothGroups[0]->GetFaces() );
			Trivet::Math::Point< float, 2 > const l_uv( 0.5f, 0.5f );

			for ( size_t f = 0; f < l_faces.size(); ++f )
			{
				// Position f in the list is also the index into m_faceEdges, so both must keep the
				// order in which the faces were added.
				Trivet3D::Face const & l_face = *l_faces[f];
				uint32_t const l_a = l_face.GetVertex( 0 ).GetIndex();
				uint32_t const l_b = l_face.GetVertex( 1 ).GetIndex();
				uint32_t const l_c = l_face.GetVertex( 2 ).GetIndex();
				uint32_t const l_ab = l_uiFirst + m_faceEdges[f][0];
				uint32_t const l_bc = l_uiFirst + m_faceEdges[f][1];
				uint32_t const l_ca = l_uiFirst + m_faceEdges[f][2];
				// Three corner triangles and then the middle one, all keeping the winding. Face 0,
				// 1, 2 with edges 0, 1, 2 on 50,000 points gives (0, 50000, 50002), (50000, 1,
				// 50001), (50001, 2, 50002) and (50000, 50001, 50002).
				AddFace( l_a, l_ab, l_ca, 0 )->SetTextureCoords( l_uv, l_uv, l_uv, false );
				AddFace( l_ab, l_b, l_bc, 0 )->SetTextureCoords( l_uv, l_uv, l_uv, false );
				AddFace( l_bc, l_c, l_ca, 0 )->SetTextureCoords( l_uv, l_uv, l_uv, false );
				AddFace( l_ab, l_bc, l_ca, 0 )->SetTextureCoords( l_uv, l_uv, l_uv, false );
			}
		}

		std::vector< std::array< uint32_t, 3 > > const & m_faceEdges;
		uint32_t m_uiEdges;
	};

	void SetCounters( benchmark::State & p_state, uint32_t p_uiFaces )
	{
		p_state.counters["input_triangles"] = double( ClosedMesh().m_faces.size() );
		p_state.counters["output_triangles"] = double( p_uiFaces );
		// The flag multiplies the value by the number of iterations and divides by the time. At 50
		// ms per pass, 100,000 input triangles make 2 million per second.
		p_state.counters["triangles_per_s"] = benchmark::Counter( double( ClosedMesh().m_faces.size() ), benchmark::Counter::kIsIterationInvariantRate );
	}
}

//! One pass of the plug-in over the closed 100,000-triangle mesh (the submesh is built untimed).
static void LoopRefinerPass( benchmark::State & p_state )
{
	// The plug-in is loaded once, before the loop, so loading is not timed.
	LoopPlugin l_plugin;
	uint32_t l_uiFaces = 0;

	for ( auto _ : p_state )
	{
		p_state.PauseTiming();
		// A fresh submesh is needed each time, because a second pass over the same one would start
		// from the refined faces.
		std::shared_ptr< Trivet3D::Submesh > l_pSubmesh = ToSubmesh( ClosedMesh() );
		p_state.ResumeTiming();
		l_uiFaces = LoopPass( l_plugin, l_pSubmesh );
		p_state.PauseTiming();
		// Releasing the refined submesh is also kept out of the measured time.
		l_pSubmesh.reset();
		p_state.ResumeTiming();
	}

	SetCounters( p_state, l_uiFaces );
}

//! What the engine's own objects cost a pass of this mesh, whatever the divider: the points, the faces
//! and the release of the old faces, through the base class alone.
static void FrameworkFloorPass( benchmark::State & p_state )
{
	TrivetTest::TriangleMesh const & l_mesh = ClosedMesh();
	std::map< std::pair< uint32_t, uint32_t >, uint32_t > l_edges;
	std::vector< std::array< uint32_t, 3 > > l_faceEdges;

	for ( auto const & l_face : l_mesh.m_faces )
	{
		std::array< uint32_t, 3 > l_indices{};

		for ( uint32_t k = 0; k < 3; ++k )
		{
			uint32_t const l_a = l_face[k];
			uint32_t const l_b = l_face[( k + 1 ) % 3];
			// Ordering the pair gives both faces at an edge the same key, so (7, 3) and (3, 7) are
			// one edge. emplace keeps an existing entry and its number, while a new edge takes the
			// map's size before insertion. On this closed mesh that makes 150,000 edges, half of
			// three per face.
			l_indices[k] = l_edges.emplace( std::make_pair( std::min( l_a, l_b ), std::max( l_a, l_b ) ), uint32_t( l_edges.size() ) ).first->second;
		}

		l_faceEdges.push_back( l_indices );
	}

	Trivet::Math::Point< float, 3 > const l_centre( 0.0f, 0.0f, 0.0f );
	uint32_t l_uiFaces = 0;

	for ( auto _ : p_state )
	{
		p_state.PauseTiming();
		std::shared_ptr< Trivet3D::Submesh > l_pSubmesh = ToSubmesh( l_mesh );
		// The edge table is declared outside the loop and so outlives each divider that refers to
		// it.
		std::shared_ptr< FrameworkFloor > l_pDivider = std::make_shared< FrameworkFloor >( l_pSubmesh, l_faceEdges, uint32_t( l_edges.size() ) );
		p_state.ResumeTiming();
		l_pSubmesh->Subdivide( l_pDivider, &l_centre, false, false );
		l_uiFaces = l_pSubmesh->GetNbFaces();
		p_state.PauseTiming();
		// The divider goes before the submesh it was built on, with the clock stopped for both.
		l_pDivider.reset();
		l_pSubmesh.reset();
		p_state.ResumeTiming();
	}

	SetCounters( p_state, l_uiFaces );
}

//! OpenSubdiv on the same mesh: topology, one uniform Loop level, positions interpolated.
static void OpenSubdivUniform( benchmark::State & p_state )
{
	uint32_t l_uiFaces = 0;

	for ( auto _ : p_state )
	{
		l_uiFaces = OsdPass( ClosedMesh() );
	}

	SetCounters( p_state, l_uiFaces );
}

//! Both in each iteration, timed apart: the counter "ratio" is the plug-in's time over OpenSubdiv's.
static void SideBySide( benchmark::State & p_state )
{
	LoopPlugin l_plugin;
	double l_dLoop = 0.0;
	double l_dOsd = 0.0;

	for ( auto _ : p_state )
	{
		p_state.PauseTiming();
		std::shared_ptr< Trivet3D::Submesh > l_pSubmesh = ToSubmesh( ClosedMesh() );
		p_state.ResumeTiming();
		// These clock readings enclose only the two passes, so building and releasing the submesh
		// affect neither sum.
		auto const l_start = std::chrono::steady_clock::now();
		benchmark::DoNotOptimize( LoopPass( l_plugin, l_pSubmesh ) );
		auto const l_middle = std::chrono::steady_clock::now();
		benchmark::DoNotOptimize( OsdPass( ClosedMesh() ) );
		auto const l_end = std::chrono::steady_clock::now();
		l_dLoop += std::chrono::duration< double, std::milli >( l_middle - l_start ).count();
		l_dOsd += std::chrono::duration< double, std::milli >( l_end - l_middle ).count();
		p_state.PauseTiming();
		l_pSubmesh.reset();
		p_state.ResumeTiming();
	}

	double const l_dIterations = double( p_state.iterations() );
	p_state.counters["loop_ms"] = l_dLoop / l_dIterations;
	p_state.counters["osd_ms"] = l_dOsd / l_dIterations;
	// Above 1 the plug-in is the slower one: 120 ms against 40 ms gives 3. A zero divisor yields
	// 0.
	p_state.counters["ratio"] = l_dOsd > 0.0 ? l_dLoop / l_dOsd : 0.0;
}

BENCHMARK( LoopRefinerPass )->Unit( benchmark::kMillisecond );
BENCHMARK( FrameworkFloorPass )->Unit( benchmark::kMillisecond );
BENCHMARK( OpenSubdivUniform )->Unit( benchmark::kMillisecond );
BENCHMARK( SideBySide )->Unit( benchmark::kMillisecond );
