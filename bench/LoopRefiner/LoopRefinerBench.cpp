#include "LoopRefiner/LoopMeshes.h"

#include "Trivet3D/main/DividerPlugin.h"
#include "Trivet3D/main/PluginBase.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/scene/Subdivider.h"
#include "Trivet3D/scene/Submesh.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
	//! 250 x 200 quads of a closed torus: 100,000 triangles on 50,000 points.
	TrivetTest::TriangleMesh const & ClosedMesh()
	{
		static TrivetTest::TriangleMesh const s_mesh = TrivetTest::Torus( 250, 200 );
		return s_mesh;
	}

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
		ssize_t const l_iLength = readlink( "/proc/self/exe", l_szPath, sizeof( l_szPath ) - 1 );
		std::string const l_strPath( l_szPath, l_iLength > 0 ? size_t( l_iLength ) : 0u );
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
				throw std::runtime_error( "LoopRefiner did not load" );
			}
		}

		~LoopPlugin()
		{
			m_pPlugin.reset();
			m_pRoot.reset();
		}

		std::shared_ptr< Trivet3D::Subdivider > Divider( std::shared_ptr< Trivet3D::Submesh > const & p_pSubmesh )
		{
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
		benchmark::DoNotOptimize( l_refinement.m_points.data() );
		return uint32_t( l_refinement.m_pRefiner->GetLevel( 1 ).GetNumFaces() );
	}

	void SetCounters( benchmark::State & p_state, uint32_t p_uiFaces )
	{
		p_state.counters["input_triangles"] = double( ClosedMesh().m_faces.size() );
		p_state.counters["output_triangles"] = double( p_uiFaces );
		p_state.counters["triangles_per_s"] = benchmark::Counter( double( ClosedMesh().m_faces.size() ), benchmark::Counter::kIsIterationInvariantRate );
	}
}

//! One pass of the plug-in over the closed 100,000-triangle mesh (the submesh is built untimed).
static void LoopRefinerPass( benchmark::State & p_state )
{
	LoopPlugin l_plugin;
	uint32_t l_uiFaces = 0;

	for ( auto _ : p_state )
	{
		p_state.PauseTiming();
		std::shared_ptr< Trivet3D::Submesh > l_pSubmesh = ToSubmesh( ClosedMesh() );
		p_state.ResumeTiming();
		l_uiFaces = LoopPass( l_plugin, l_pSubmesh );
		p_state.PauseTiming();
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
	p_state.counters["ratio"] = l_dOsd > 0.0 ? l_dLoop / l_dOsd : 0.0;
}

BENCHMARK( LoopRefinerPass )->Unit( benchmark::kMillisecond );
BENCHMARK( OpenSubdivUniform )->Unit( benchmark::kMillisecond );
BENCHMARK( SideBySide )->Unit( benchmark::kMillisecond );
