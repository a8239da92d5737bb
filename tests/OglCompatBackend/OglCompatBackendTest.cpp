/*
 * Drives the OpenGL 2 back-end through a real engine and checks what is visible from outside:
 * where buffers keep their data, which factories return nothing, what light state reaches OpenGL,
 * and how a throwing frame is survived. The engine tests share one order: load the renderer, parse
 * any script, add a window, wait for frames, then inspect. The moment of creation matters, since a
 * buffer made before the first window has drawn is expected to behave differently from one made
 * later. OpenGL state is read inside CallInFrame, not from the test's own thread.
 */
#include "support/BackendEngine.h"
#include "support/BackendPluginCases.h"
#include "support/LogCapture.h"

#include "Trivet3D/material/HlslShaderProgram.h"
#include "Trivet3D/render_system/IndexBuffer.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/render_system/SubmeshRenderer.h"
#include "Trivet3D/render_system/TextureBufferObject.h"
#include "Trivet3D/render_system/VertexBuffer.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/Submesh.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <stdexcept>

using TrivetTest::BackendEngine;

namespace
{
	//! A unit cube of its own mesh on a node of its own at (x, 0, 0).
	std::string CubeAt( std::string const & p_strName, int p_iX )
	{
		// Node and mesh names derive from the object's name ("Early" gives EarlyNode and
		// EarlyMesh), so two cubes can share a scene without a name clash.
		return "scene_node " + p_strName + "Node\n{\n\tposition " + std::to_string( p_iX ) + " 0 0\n}\n"
			"object " + p_strName + "\n{\n\tparent " + p_strName + "Node\n\tmesh " + p_strName + "Mesh\n\t{\n\t\ttype cube 1 1 1\n\t}\n}\n";
	}

	// Walks geometry, mesh, submesh 0 and renderer; a missing link gives null, so callers must
	// test the result before using it.
	std::shared_ptr< Trivet3D::SubmeshRenderer > FirstSubmeshRenderer( BackendEngine const & p_engine, char const * p_szGeometry )
	{
		Trivet3D::GeometryPtr l_pGeometry = p_engine.GetScene()->GetGeometry( p_szGeometry );
		std::shared_ptr< Trivet3D::Mesh > l_pMesh = l_pGeometry ? l_pGeometry->GetMesh() : nullptr;
		// The count is checked first, so a mesh without submeshes gives null instead of a request
		// for index 0.
		std::shared_ptr< Trivet3D::Submesh > l_pSubmesh = l_pMesh && l_pMesh->GetNbSubmeshes() ? l_pMesh->GetSubmesh( 0 ) : nullptr;
		return l_pSubmesh ? l_pSubmesh->GetRenderer() : nullptr;
	}
}

// The contract of every back-end of the project, from the one shared table.
TEST( OglCompatBackend, EveryBackEndPluginKeepsThePluginContract )
{
	for ( TrivetTest::BackendPluginCase const & l_case : TrivetTest::BackendPluginCases() )
	{
		TrivetTest::CheckBackendPluginContract( l_case );
	}
}

// The same cube is parsed once before the window exists and once after frames have been drawn, so
// creation time is the difference that decides the storage.
TEST( OglCompatBackend, BuffersMadeBeforeTheFirstFrameKeepTheirDataInClientMemory )
{
	BackendEngine l_engine( Trivet3D::RendererDriver::eOpenGl2 );
	ASSERT_TRUE( l_engine.IsLoaded() );
	// Loading the renderer does not initialise the render system; were it already initialised
	// here, the "early" buffers would not be early.
	EXPECT_FALSE( Trivet3D::RenderSystem::IsInitialised() );
	std::shared_ptr< Trivet3D::IndexBuffer > l_pEarly = Trivet3D::RenderSystem::CreateIndexBuffer();
	ASSERT_TRUE( l_pEarly );
	ASSERT_TRUE( l_engine.Parse( CubeAt( "Early", -1 ) ) );
	l_engine.AddWindow();
	ASSERT_TRUE( l_engine.WaitFrames( 3 ) );
	EXPECT_TRUE( Trivet3D::RenderSystem::IsInitialised() );
	ASSERT_TRUE( l_engine.Parse( CubeAt( "Late", 1 ), "late.tscn" ) );
	// These frames let the late cube be drawn and uploaded before IsAssigned is read below.
	ASSERT_TRUE( l_engine.WaitFrames( 3 ) );

	// Client-memory buffers never hold an OpenGL object; buffer objects do once uploaded.
	std::shared_ptr< Trivet3D::SubmeshRenderer > l_pEarlyRenderer = FirstSubmeshRenderer( l_engine, "Early" );
	std::shared_ptr< Trivet3D::SubmeshRenderer > l_pLateRenderer = FirstSubmeshRenderer( l_engine, "Late" );
	ASSERT_TRUE( l_pEarlyRenderer && l_pLateRenderer );
	ASSERT_TRUE( l_pEarlyRenderer->GetVertex() && l_pLateRenderer->GetVertex() );
	// Shows that the early buffer does hold data, so the unassigned state below is not just that
	// of an empty buffer.
	EXPECT_GT( l_pEarlyRenderer->GetVertex()->GetFilled(), 0u );
	EXPECT_FALSE( l_pEarlyRenderer->GetVertex()->IsAssigned() );
	EXPECT_TRUE( l_pLateRenderer->GetVertex()->IsAssigned() );
	std::shared_ptr< Trivet3D::IndexBuffer > l_pLate = Trivet3D::RenderSystem::CreateIndexBuffer();
	ASSERT_TRUE( l_pLate );
	// Lock hands out the engine's own array for a client-memory buffer.
	l_pEarly->InitialiseBuffer( 6, 6 );
	// This buffer is sized only after initialisation, yet still acts as client memory: its kind
	// was settled when it was created.
	EXPECT_EQ( l_pEarly->Lock( 0, 0, 0 ), static_cast< void * >( l_pEarly->GetBuffer() ) );
}

// Unsupported kinds are reported by an empty pointer. No window is added, so this holds before the
// render system is initialised.
TEST( OglCompatBackend, TextureBuffersAndHlslAreNotOffered )
{
	BackendEngine l_engine( Trivet3D::RendererDriver::eOpenGl2 );
	ASSERT_TRUE( l_engine.IsLoaded() );
	EXPECT_FALSE( Trivet3D::RenderSystem::CreateTextureBuffer() );
	EXPECT_FALSE( Trivet3D::RenderSystem::CreateHlslShaderProgram( "a.hlsl", "b.hlsl", "" ) );
	EXPECT_FALSE( Trivet3D::RenderSystem::CreateVertexShader< Trivet3D::HlslShaderObject >() );
	EXPECT_FALSE( Trivet3D::RenderSystem::CreateFragmentShader< Trivet3D::HlslShaderObject >() );
	EXPECT_FALSE( Trivet3D::RenderSystem::CreateGeometryShader< Trivet3D::HlslShaderObject >() );
	// The counterpart to the checks above: the same factory succeeds for GLSL, so the empty
	// results come from the HLSL type.
	EXPECT_TRUE( Trivet3D::RenderSystem::CreateVertexShader< Trivet3D::GlslShaderObject >() );
}

// The three channels differ from each other and from OpenGL's default of 0.2, so neither swapped
// channels nor an untouched light model could pass.
TEST( OglCompatBackend, TheSceneAmbientLightReachesTheFixedFunctionLightModel )
{
	BackendEngine l_engine( Trivet3D::RendererDriver::eOpenGl2 );
	ASSERT_TRUE( l_engine.IsLoaded() );
	ASSERT_TRUE( l_engine.Parse( "ambient_light 0.25 0.5 0.75 1\n" ) );
	l_engine.AddWindow();
	ASSERT_TRUE( l_engine.WaitFrames( 2 ) );
	// No expected channel is negative, so a query that writes nothing fails the comparisons.
	float l_ambient[4] = { -1.0f, -1.0f, -1.0f, -1.0f };
	ASSERT_TRUE( l_engine.CallInFrame( [&l_ambient]() { glGetFloatv( GL_LIGHT_MODEL_AMBIENT, l_ambient ); } ) );
	EXPECT_FLOAT_EQ( l_ambient[0], 0.25f );
	EXPECT_FLOAT_EQ( l_ambient[1], 0.5f );
	EXPECT_FLOAT_EQ( l_ambient[2], 0.75f );
}

namespace
{
	//! Throws from inside a window's frame the first time it runs, as a failed OpenGL initialisation does.
	class ThrowingEvent : public Trivet3D::FrameEvent
	{
	public:
		// The counter is shared with the test, which can still read it whatever becomes of the
		// event.
		explicit ThrowingEvent( std::shared_ptr< std::atomic< int > > const & p_pRuns )
			: FrameEvent( eQueueRender )
			, m_pRuns( p_pRuns )
		{
		}

		bool Apply()override
		{
			// fetch_add returns the old value: the first run sees 0, leaves 1 and throws; the
			// second sees 1 and returns true. Counting before the throw is what keeps the failure
			// to one run.
			if ( m_pRuns->fetch_add( 1 ) == 0 )
			{
				throw std::runtime_error( "no OpenGL" );
			}

			return true;
		}

	private:
		std::shared_ptr< std::atomic< int > > m_pRuns;
	};
}

// An exception inside a window's frame is logged by the render loop; the render thread goes on.
TEST( OglCompatBackend, AFailingFrameIsLoggedAndRenderingGoesOn )
{
	// Declared before the engine, so it is destroyed after it and outlives the render thread's
	// logging.
	TrivetTest::LogCapture l_log;
	BackendEngine l_engine( Trivet3D::RendererDriver::eOpenGl2 );
	ASSERT_TRUE( l_engine.IsLoaded() );
	l_engine.AddWindow();
	ASSERT_TRUE( l_engine.WaitFrames( 2 ) );
	auto l_pRuns = std::make_shared< std::atomic< int > >( 0 );
	l_engine.GetRoot().PostEvent( std::make_shared< ThrowingEvent >( l_pRuns ) );
	// Frames finishing after the event was posted show that the render thread survived the
	// exception.
	ASSERT_TRUE( l_engine.WaitFrames( 3 ) );
	// One run throws, so a second proves the event was applied again after the failure.
	EXPECT_GE( l_pRuns->load(), 2 );
	std::vector< std::string > const l_arrayLines = l_log.Messages();
	std::string const l_strExpected = "Root :: RenderOneFrame - Window " + std::to_string( l_engine.GetWindow( 0 )->GetIndex() ) + ": no OpenGL";
	// Matches by substring, so text around the message does not matter; exactly one line is
	// expected because only the first run throws.
	EXPECT_EQ( std::count_if( l_arrayLines.begin(), l_arrayLines.end(), [&l_strExpected]( std::string const & p_strLine ) { return p_strLine.find( l_strExpected ) != std::string::npos; } ), 1 );
	// Nothing was parsed into the scene, so a window that still draws shows the plain mid-grey
	// background here.
	TrivetTest::Rgb l_pixel = l_engine.Pixel( 0, 3, 3 );
	EXPECT_TRUE( TrivetTest::Near( l_pixel, 0.5f, 0.5f, 0.5f, 1 ) ) << TrivetTest::Describe( l_pixel );
}
