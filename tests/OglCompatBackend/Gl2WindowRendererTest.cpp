/*
 * Checks what the first frame of an OpenGL 2 window sets up, which GL state later frames start
 * with, and how contexts come and go with their windows. Drawing happens on a render thread, so
 * the tests look at it from outside in several ways: events that run a function before or after
 * rendering, functions called within a frame, messages counted in a captured log, and pixels read
 * back. Windows are added or removed first, then some frames are awaited, because the effects
 * appear only once frames have run.
 */
#include "support/BackendEngine.h"
#include "support/LogCapture.h"

#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/SceneNode.h"

#include "trivetutils/ScopedLock.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>

using TrivetTest::BackendEngine;
using TrivetTest::Describe;
using TrivetTest::Near;
using TrivetTest::Rgb;

namespace
{
	//! Runs a function when the render thread fires events of its type.
	class RecordEvent : public Trivet3D::FrameEvent
	{
	public:
		RecordEvent( eTYPE p_eType, std::function< void() > p_function )
			: FrameEvent( p_eType )
			, m_function( std::move( p_function ) )
		{
		}

		bool Apply()override
		{
			m_function();
			return true;
		}

	private:
		std::function< void() > m_function;
	};

	std::size_t CountContaining( std::vector< std::string > const & p_arrayLines, std::string const & p_strText )
	{
		// Counts lines, not occurrences: a line that holds the text twice counts once, and an
		// empty text would match every line.
		return std::size_t( std::count_if( p_arrayLines.begin(), p_arrayLines.end(), [&p_strText]( std::string const & p_strLine ) { return p_strLine.find( p_strText ) != std::string::npos; } ) );
	}

	std::string const CubeScript = "scene_node CubeNode\n{\n}\nobject Cube\n{\n\tparent CubeNode\n\tmesh CubeMesh\n\t{\n\t\ttype cube 1 1 1\n\t}\n}\n";
}

TEST( Gl2WindowRenderer, TheFirstFrameInitialisesTheRenderSystemOnTheRenderThread )
{
	// Declared before the engine, so it is in place while the engine and its windows are made and
	// outlives them.
	TrivetTest::LogCapture l_log;
	BackendEngine l_engine( Trivet3D::RendererDriver::eOpenGl2 );
	ASSERT_TRUE( l_engine.IsLoaded() );
	Trivet3D::MaterialManager * l_pMaterials = l_engine.GetRoot().GetSceneManager()->GetMaterialManager();
	EXPECT_FALSE( l_pMaterials->GetDefaultMaterial() );
	std::thread::id l_preThread;
	// Each flag starts at the opposite of the value expected, so a probe that never ran fails the
	// checks.
	std::atomic< bool > l_bInitialisedBefore{ true };
	std::atomic< bool > l_bInitialisedAfter{ false };
	std::atomic< bool > l_bDone{ false };

	{
		// No frame runs between the window's creation and the two probes.
		Trivet::MultiThreading::ScopedLock l_lock( Trivet3D::Root::sm_mutex );
		l_engine.AddWindow();
		EXPECT_FALSE( Trivet3D::RenderSystem::IsInitialised() ) << "initialised when the window was made";
		l_engine.GetRoot().PostEvent( std::make_shared< RecordEvent >( Trivet3D::FrameEvent::ePreRender, [&]()
		{
			l_preThread = std::this_thread::get_id();
			l_bInitialisedBefore = Trivet3D::RenderSystem::IsInitialised();
		} ) );
		l_engine.GetRoot().PostEvent( std::make_shared< RecordEvent >( Trivet3D::FrameEvent::ePostRender, [&]()
		{
			l_bInitialisedAfter = Trivet3D::RenderSystem::IsInitialised();
			// Stored last: l_preThread is a plain variable, and the test thread reads it only
			// after seeing this atomic flag as true, which orders the write before the read.
			l_bDone = true;
		} ) );
	}

	ASSERT_TRUE( l_engine.WaitFrames( 2 ) );
	ASSERT_TRUE( l_bDone );
	EXPECT_FALSE( l_bInitialisedBefore );
	EXPECT_TRUE( l_bInitialisedAfter );
	EXPECT_NE( l_preThread, std::this_thread::get_id() );
	// A default id belongs to no thread, so this shows that the pre-render probe ran.
	EXPECT_NE( l_preThread, std::thread::id() );
	ASSERT_TRUE( l_pMaterials->GetDefaultMaterial() );
	EXPECT_EQ( l_pMaterials->GetDefaultMaterial()->GetName(), Trivet::String( "DefaultMaterial" ) );

	// A second window places and sizes its own camera but does not initialise again.
	l_engine.AddWindow( 48, 40 );
	ASSERT_TRUE( l_engine.WaitFrames( 3 ) );
	std::vector< std::string > const l_arrayLines = l_log.Messages();
	// Two windows, one render system: its initialisation and the main context are logged once, the
	// window's start and its context once per window.
	EXPECT_EQ( CountContaining( l_arrayLines, "Initialising OpenGL" ), 1u );
	EXPECT_EQ( CountContaining( l_arrayLines, "Gl2WindowRenderer :: StartRender - Initialisation" ), 2u );
	EXPECT_EQ( CountContaining( l_arrayLines, "GLContext :: GLContext - Main Context set" ), 1u );
	EXPECT_EQ( CountContaining( l_arrayLines, "GLContext :: GLContext - Context added" ), 2u );

	for ( std::size_t l_uiWindow : { std::size_t( 0 ), std::size_t( 1 ) } )
	{
		// Window 0 has been drawing for longer than window 1, so a relative move repeated in every
		// frame would have taken it past -5.
		std::shared_ptr< Trivet3D::Camera > l_pCamera = l_engine.GetWindow( l_uiWindow )->GetCamera();
		ASSERT_TRUE( l_pCamera && l_pCamera->GetParent() );
		// Moved back once, at its window's first frame.
		EXPECT_FLOAT_EQ( l_pCamera->GetParent()->GetPosition()[2], -5.0f ) << "window " << l_uiWindow;
	}

	Rgb l_pixel = l_engine.Pixel( 1, 3, 3 );
	EXPECT_TRUE( Near( l_pixel, 0.5f, 0.5f, 0.5f, 1 ) ) << Describe( l_pixel );
}

TEST( Gl2WindowRenderer, EveryFrameStartsWithTheFixedFunctionFrameState )
{
	// A window type and the lighting state expected for it. The same flag picks the camera depth
	// expected at the end: -5 for the 3D window, 0 for the 2D one.
	struct StateCase
	{
		char const * m_szName;
		Trivet3D::Viewport::eTYPE m_eType;
		bool m_bLighting;
	};

	StateCase const l_cases[] =
	{
		{ "3D window", Trivet3D::Viewport::e3DView, true },
		{ "2D window", Trivet3D::Viewport::e2DView, false },
	};

	for ( StateCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		BackendEngine l_engine( Trivet3D::RendererDriver::eOpenGl2 );
		ASSERT_TRUE( l_engine.IsLoaded() );
		l_engine.AddWindow( 64, 64, l_case.m_eType );
		ASSERT_TRUE( l_engine.WaitFrames( 2 ) );

		// Two rounds, because the state has to hold in later frames too, not just in one.
		for ( int l_iFrame = 0; l_iFrame < 2; ++l_iFrame )
		{
			// The start values differ from the expected ones, so a query that wrote nothing is
			// noticed.
			float l_clear[4] = { -1.0f, -1.0f, -1.0f, -1.0f };
			GLint l_iShadeModel = 0;
			GLint l_iLocalViewer = -1;
			GLint l_iColourControl = 0;
			GLboolean l_bNormalize = GL_FALSE;
			GLboolean l_bDepth = GL_FALSE;
			GLboolean l_bLighting = !l_case.m_bLighting;
			ASSERT_TRUE( l_engine.CallInFrame( [&]()
			{
				glGetFloatv( GL_COLOR_CLEAR_VALUE, l_clear );
				glGetIntegerv( GL_SHADE_MODEL, &l_iShadeModel );
				glGetIntegerv( GL_LIGHT_MODEL_LOCAL_VIEWER, &l_iLocalViewer );
				glGetIntegerv( GL_LIGHT_MODEL_COLOR_CONTROL, &l_iColourControl );
				l_bNormalize = glIsEnabled( GL_NORMALIZE );
				l_bDepth = glIsEnabled( GL_DEPTH_TEST );
				l_bLighting = glIsEnabled( GL_LIGHTING );
			} ) );

			for ( float l_fChannel : l_clear )
			{
				EXPECT_FLOAT_EQ( l_fChannel, 0.5f );
			}

			EXPECT_EQ( l_iShadeModel, GL_SMOOTH );
			EXPECT_EQ( l_iLocalViewer, 1 );
			// Specular light is kept apart and added after texturing, so a texture doesn't tint
			// the highlights.
			EXPECT_EQ( l_iColourControl, GL_SEPARATE_SPECULAR_COLOR );
			// Normals are brought back to unit length, which keeps the lighting right on scaled
			// objects.
			EXPECT_TRUE( l_bNormalize );
			EXPECT_TRUE( l_bDepth );
			EXPECT_EQ( bool( l_bLighting ), l_case.m_bLighting );
		}

		std::shared_ptr< Trivet3D::Camera > l_pCamera = l_engine.GetWindow( 0 )->GetCamera();
		ASSERT_TRUE( l_pCamera && l_pCamera->GetParent() );
		EXPECT_FLOAT_EQ( l_pCamera->GetParent()->GetPosition()[2], l_case.m_bLighting ? -5.0f : 0.0f );
	}
}

// Each window's context goes with its window, once; when the main context goes, another becomes main and
// the objects made in the first (a cube's buffers) stay drawable.
TEST( Gl2WindowRenderer, RemovingTheMainWindowKeepsTheOtherDrawing )
{
	TrivetTest::LogCapture l_log;
	BackendEngine l_engine( Trivet3D::RendererDriver::eOpenGl2 );
	ASSERT_TRUE( l_engine.IsLoaded() );
	// Full ambient light times the material's ambient gives (0.2, 0.4, 0.6) without any light in
	// the scene, so the colour depends only on the cube being drawn.
	ASSERT_TRUE( l_engine.Parse( "ambient_light 1 1 1 1\nmaterial CubeMat\n{\n\tpass\n\t{\n\t\tambient 0.2 0.4 0.6 1\n\t\tdiffuse 0 0 0 1\n\t\tspecular 0 0 0 1\n\t}\n}\n"
		"scene_node CubeNode\n{\n}\nobject Cube\n{\n\tparent CubeNode\n\tmesh CubeMesh\n\t{\n\t\ttype cube 1 1 1\n\t\tmaterial CubeMat\n\t}\n}\n" ) );
	l_engine.AddWindow();
	// The first window draws before the second is made, so its context is the main one.
	ASSERT_TRUE( l_engine.WaitFrames( 2 ) );
	l_engine.AddWindow();
	ASSERT_TRUE( l_engine.WaitFrames( 3 ) );
	Rgb l_before = l_engine.Pixel( 1, 32, 32 );
	EXPECT_TRUE( Near( l_before, 0.2f, 0.4f, 0.6f ) ) << Describe( l_before );

	l_engine.RemoveWindow( 0 );
	ASSERT_TRUE( l_engine.WaitFrames( 3 ) );
	// Window numbers don't shift on removal: the remaining window is still 1, and the next one
	// added is 2.
	Rgb l_after = l_engine.Pixel( 1, 32, 32 );
	EXPECT_TRUE( Near( l_after, 0.2f, 0.4f, 0.6f ) ) << Describe( l_after );
	Rgb l_corner = l_engine.Pixel( 1, 2, 2 );
	EXPECT_TRUE( Near( l_corner, 0.5f, 0.5f, 0.5f, 1 ) ) << Describe( l_corner );

	// A new window shares with the new main context: the cube's buffers draw there too.
	l_engine.AddWindow();
	ASSERT_TRUE( l_engine.WaitFrames( 3 ) );
	Rgb l_third = l_engine.Pixel( 2, 32, 32 );
	EXPECT_TRUE( Near( l_third, 0.2f, 0.4f, 0.6f ) ) << Describe( l_third );
	EXPECT_EQ( CountContaining( l_log.Messages(), "Can't share context" ), 0u );

	// The last window leaves no context behind; the render system goes on without one.
	l_engine.RemoveWindow( 2 );
	l_engine.RemoveWindow( 1 );
	ASSERT_TRUE( l_engine.WaitFrames( 2 ) );
	// Still one over the whole test: the third window's context joined the surviving one instead
	// of starting again as a first context.
	EXPECT_EQ( CountContaining( l_log.Messages(), "GLContext :: GLContext - Main Context set" ), 1u );
}
