/*
 * Runs the root through complete lifetimes on the recording back-end: once with its own render
 * thread, from LoadRenderer through EndRendering to destruction, and once with frames rendered by
 * hand and no call to end rendering. The back-end logs its calls with their thread ids, and the
 * fixture's helpers cut that log down to one thread or one frame and check the order within it.
 * Both tests let go of their scene, window and root, in that order, before they check that what
 * the back-end made was destroyed ahead of its driver. The fixture's own handle on the library
 * keeps the log readable until then.
 */
#include "support/LogCapture.h"
#include "support/RecordingBackend.h"
#include "support/TempFolder.h"

#include "Trivet3D/main/FrameEvent.h"
#include "Trivet3D/main/OverlayManager.h"
#include "Trivet3D/main/RenderWindow.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/material/GlslShaderProgram.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/ShaderManager.h"
#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/scene/AnimatedObjectGroup.h"
#include "Trivet3D/scene/Animation.h"
#include "Trivet3D/scene/AnimationManager.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/DirectionalLight.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/KeyFrame.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/Submesh.h"

#include "trivetutils/ScopedLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <dlfcn.h>
#include <filesystem>
#include <thread>

using Trivet3D::FrameEvent;
using TrivetTest::RecordedCall;
using TrivetTest::RecordingLog;

namespace
{
	typedef std::vector< std::string > Calls;
	typedef Trivet::Math::Point< float, 3 > P3;

	//! Writes its name in the back-end's log when it runs.
	class LoggedEvent : public FrameEvent
	{
	public:
		// The log is kept by reference and lives in the back-end library, so the event must not
		// run after that library is closed.
		LoggedEvent( eTYPE p_eType, RecordingLog & p_log, std::string const & p_strName )
			: FrameEvent( p_eType )
			, m_log( p_log )
			, m_strName( p_strName )
		{
		}

		bool Apply()override
		{
			// Tests wait for this exact text, for example "Event root queue".
			m_log.Add( "Event " + m_strName );
			return true;
		}

	private:
		RecordingLog & m_log;
		std::string m_strName;
	};

	//! The recording back-end copied under the OpenGL 3 back-end's name, and held loaded by the test
	//! itself, so that its log can still be read once the root has unloaded it.
	class Root : public ::testing::Test
	{
	protected:
		Root()
			: m_strBackend( m_folder.File( "OglCoreBackend.so" ) )
		{
			std::filesystem::copy_file( TrivetTest::RecordingBackendPath(), m_strBackend );
			// The loader counts references, so this handle keeps the library and its log in memory
			// after the root has closed its own.
			m_pHandle = dlopen( m_strBackend.c_str(), RTLD_NOW );
			m_pLog = TrivetTest::FindRecordingLog( m_strBackend );

			if ( !m_pHandle || !m_pLog )
			{
				// An exception makes googletest fail the test without running its body, so the
				// tests can use m_pLog without checking it.
				throw std::runtime_error( "the recording back-end did not load" );
			}

			// Discards what loading has logged, so that counts in a test start from zero.
			m_pLog->Clear();
			m_pLog->ResetShaders();
			m_pLog->SetShaderPrograms( true );
		}

		~Root()override
		{
			// The log belongs to the library, so it has to be used before dlclose; m_pLog is
			// invalid afterwards.
			m_pLog->ResetShaders();
			dlclose( m_pHandle );
		}

		RecordingLog & Log() { return *m_pLog; }

		//! The scene "MainScene" with a lit cube of one red pass on the node "CubeNode", an animation sliding
		//! that node along x, and a GLSL program made through the render system.
		Trivet3D::ScenePtr BuildScene( Trivet3D::Root & p_root )
		{
			// A render system must exist before this is called, because the GLSL program below is
			// created through it.
			Trivet3D::SceneManager * l_pManager = p_root.GetSceneManager();
			Trivet3D::ScenePtr l_pScene = l_pManager->CreateScene( "MainScene" );
			Trivet3D::SceneNodePtr l_pNode = l_pScene->CreateSceneNode( "CubeNode" );
			l_pScene->CreateLight< Trivet3D::DirectionalLight >( "Sun", l_pNode );
			Trivet3D::MaterialPtr l_pMaterial = l_pManager->GetMaterialManager()->CreateMaterial( "Red", 1 );
			Trivet3D::GeometryPtr l_pCube = l_pScene->CreatePrimitive( "Cube", Trivet3D::eCube, "CubeMesh", { 1, 1, 1 }, { 1.0f, 1.0f, 1.0f } );
			// A fatal assertion cannot be used in a function that returns a value, so the failure
			// is recorded here and the condition below skips the steps that need the cube.
			EXPECT_TRUE( l_pCube );

			if ( l_pCube )
			{
				for ( unsigned int i = 0; i < l_pCube->GetMesh()->GetNbSubmeshes(); ++i )
				{
					l_pCube->GetMesh()->GetSubmesh( i )->SetMaterial( l_pMaterial );
				}

				l_pNode->AttachObject( l_pCube.get() );
				Trivet3D::AnimatedObjectGroupPtr l_pGroup = l_pScene->GetAnimationManager()->CreateAnimatedObjectGroup( "Moves" );
				std::shared_ptr< Trivet3D::Animation > l_pSlide = std::make_shared< Trivet3D::Animation >( l_pScene.get(), "Slide" );
				// Just x changes while scale and rotation stay neutral, so a test can see that the
				// animation runs by reading the node's x position.
				l_pSlide->AddKeyFrame( 0.0f, 1000.0f )->AddMovingObject( l_pCube, P3( 1000.0f, 0.0f, 0.0f ), P3( 1.0f, 1.0f, 1.0f ), Trivet::Math::Quaternion() );
				l_pGroup->AddAnimation( l_pSlide );
				l_pGroup->AddObject( l_pCube );
				// Started here, so the animation moves on as soon as frames are rendered.
				l_pGroup->StartAllAnimations();
			}

			Trivet3D::GlslShaderProgramPtr l_pProgram = Trivet3D::RenderSystem::CreateGlslShaderProgram( "", "", "" );
			EXPECT_TRUE( l_pProgram );
			Trivet3D::ShaderManager::GlslShaderProgramPtrArray const l_arrayPrograms = l_pManager->GetMaterialManager()->GetShaderManager()->GetGlslPrograms();
			// A count of 1 shows that a program created through the render system is also entered
			// in the shader manager, and not twice.
			EXPECT_EQ( 1u, std::count( l_arrayPrograms.begin(), l_arrayPrograms.end(), l_pProgram ) );
			return l_pScene;
		}

		//! Waits, generously, until the log holds the call that often.
		bool WaitFor( std::string const & p_strCall, std::size_t p_uiCount )
		{
			// A steady clock is not affected by changes to the system time. The 20 seconds are
			// spent in full just when the call does not come.
			auto l_deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 20 );

			// The count is the total since the log was last cleared, so a caller that wants
			// further calls must add them to the present count.
			while ( Log().Count( p_strCall ) < p_uiCount && std::chrono::steady_clock::now() < l_deadline )
			{
				std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
			}

			// Counted afresh, so a call that arrived right at the deadline is still accepted.
			return Log().Count( p_strCall ) >= p_uiCount;
		}

		//! Every object of the back-end the engine created has been destroyed, and before the driver, which
		//! goes right before the back-end's library is closed.
		void ExpectEverythingReleasedBeforeTheDriver()
		{
			Calls const l_arrayCalls = Log().Calls();
			std::size_t const l_uiDriver = std::find( l_arrayCalls.begin(), l_arrayCalls.end(), "Driver::~Driver" ) - l_arrayCalls.begin();
			// If the driver was not destroyed, the search ends at the end of the list and the
			// index equals the size, which stops the check here.
			ASSERT_LT( l_uiDriver, l_arrayCalls.size() );

			for ( std::string const l_strKind : { "SubmeshRenderer", "TextureEnvironmentRenderer", "TextureRenderer", "PassRenderer", "LightRenderer", "WindowRenderer", "CameraRenderer", "OverlayRenderer", "VertexBuffer", "IndexBuffer" } )
			{
				SCOPED_TRACE( l_strKind );
				std::string const l_strDestructor = l_strKind + "::~" + l_strKind;
				// A kind that was not created passes with 0 on both sides.
				EXPECT_EQ( Log().Count( "Create " + l_strKind ), Log().Count( l_strDestructor ) );
				// Searches from the driver's position to the end. With the driver at index 40, a
				// destructor at 41 or later fails; together with the equal counts, this puts all
				// of them before the driver.
				EXPECT_EQ( l_arrayCalls.end(), std::find( l_arrayCalls.begin() + l_uiDriver, l_arrayCalls.end(), l_strDestructor ) );
			}

			// Checked apart from the loop because creation and destruction are logged under
			// different names.
			EXPECT_EQ( Log().Count( "Create GlslShaderProgram" ), Log().Count( "ShaderProgram::~ShaderProgram" ) );
			EXPECT_EQ( 1u, Log().Count( "RenderSystem::~RenderSystem" ) );
			// The counts are not negative, so the sum is 0 just when both are.
			EXPECT_EQ( 0u, Trivet3D::BufferManager::GetBufferCount< float >() + Trivet3D::BufferManager::GetToDeleteCount< float >() );
			EXPECT_EQ( 0u, Trivet3D::BufferManager::GetBufferCount< unsigned int >() + Trivet3D::BufferManager::GetToDeleteCount< unsigned int >() );
		}

		//! The calls of that thread, in order.
		Calls CallsOf( std::thread::id p_threadId, std::size_t p_uiFrom = 0 )
		{
			// The start index refers to the log of all threads, so it can be a size taken from
			// Entries() earlier.
			Calls l_arrayReturn;
			std::vector< RecordedCall > const l_arrayEntries = Log().Entries();

			for ( std::size_t i = p_uiFrom; i < l_arrayEntries.size(); ++i )
			{
				if ( l_arrayEntries[i].m_threadId == p_threadId )
				{
					l_arrayReturn.push_back( l_arrayEntries[i].m_strCall );
				}
			}

			return l_arrayReturn;
		}

		//! The calls of the first frame (StartRender to EndRender) that holds the call.
		static Calls FirstFrameWith( Calls const & p_arrayCalls, std::string const & p_strCall )
		{
			// Expects the calls of a single thread, or frames would mix. For Start, A, End, Start,
			// B, End and the call B, the second Start drops the first frame and Start, B, End is
			// returned.
			Calls l_arrayFrame;
			bool l_bFound = false;

			for ( std::string const & l_strCall : p_arrayCalls )
			{
				if ( l_strCall == "WindowRenderer::StartRender" )
				{
					l_arrayFrame.clear();
					l_bFound = false;
				}

				l_arrayFrame.push_back( l_strCall );
				l_bFound = l_bFound || l_strCall == p_strCall;

				// Returning just at EndRender means that a frame still open at the end of the log
				// does not count.
				if ( l_strCall == "WindowRenderer::EndRender" && l_bFound )
				{
					return l_arrayFrame;
				}
			}

			// An empty list makes InOrder fail on its first expected call, so a missing frame does
			// not go unnoticed.
			return Calls();
		}

		//! The calls appear in this order in the frame (others may come between them).
		static ::testing::AssertionResult InOrder( Calls const & p_arrayFrame, Calls const & p_arrayOrder )
		{
			// One iterator moves forward through the frame. In the frame A, B, C the order A, C
			// succeeds, while C, A fails because no A follows the C.
			Calls::const_iterator l_it = p_arrayFrame.begin();

			for ( std::string const & l_strCall : p_arrayOrder )
			{
				l_it = std::find( l_it, p_arrayFrame.end(), l_strCall );

				if ( l_it == p_arrayFrame.end() )
				{
					::testing::AssertionResult l_result = ::testing::AssertionFailure();
					l_result << "\"" << l_strCall << "\" missing or out of order in:";

					for ( std::string const & l_strFrameCall : p_arrayFrame )
					{
						l_result << "\n  " << l_strFrameCall;
					}

					return l_result;
				}

				// Steps past the match, so a call listed twice must also occur twice.
				++l_it;
			}

			return ::testing::AssertionSuccess();
		}

	protected:
		TrivetTest::LogCapture m_log;
		// Must stay ahead of m_strBackend, which is built from it, because members are initialised
		// in order of declaration.
		TrivetTest::TempFolder m_folder;
		std::string m_strBackend;
		void * m_pHandle = nullptr;
		RecordingLog * m_pLog = nullptr;
	};
}

TEST_F( Root, RunsTheRealManagersFromStartUpToShutdown )
{
	// Held by pointer so that the test can destroy the root at a chosen point and read the log
	// afterwards.
	std::unique_ptr< Trivet3D::Root > l_pRoot = std::make_unique< Trivet3D::Root >( 200 );
	Trivet3D::SceneManager * l_pManager = l_pRoot->GetSceneManager();
	ASSERT_NE( nullptr, l_pManager );
	ASSERT_TRUE( l_pRoot->LoadRenderer( Trivet3D::RendererDriver::eOpenGl3, m_folder.Path().string() ) );
	ASSERT_EQ( l_pManager, Trivet3D::RenderSystem::GetSingletonPtr()->GetSceneManager() );
	Trivet3D::ScenePtr l_pScene = BuildScene( *l_pRoot );
	Trivet3D::SceneNodePtr l_pNode = l_pScene->GetNode( "CubeNode" );

	Trivet3D::RenderWindowPtr l_pWindow = l_pRoot->CreateRenderWindow( l_pScene, Trivet3D::NativeWindowHandle( 0x3c00001 ), 320, 240, Trivet3D::Viewport::e3DView );
	ASSERT_TRUE( l_pWindow );
	EXPECT_EQ( 1u, l_pRoot->GetRenderWindowCount() );
	ASSERT_TRUE( l_pWindow->GetCamera() );
	EXPECT_EQ( "RenderCamera_" + std::to_string( l_pWindow->GetIndex() ), l_pWindow->GetCamera()->GetName() );
	EXPECT_TRUE( Trivet3D::RenderSystem::IsInitialised() );
	// Picking goes to the camera's renderer with the camera's own selection type.
	void * l_pFound = nullptr;
	l_pWindow->GetCamera()->Select( l_pScene, Trivet3D::Camera::eSELECTION_MODE( Trivet3D::eSelectFace ), &l_pFound, 3, 4 );
	// The logged line is the selection type, 2, followed by the last two arguments, 3 and 4.
	EXPECT_EQ( 1u, Log().Count( "CameraRenderer::Select 2 3 4" ) );
	l_pWindow->Focus();

	// Drawing happens on the render thread, so the test has to wait for it.
	ASSERT_TRUE( WaitFor( "SubmeshRenderer::_drawBuffers 0", 1 ) );
	// Posted once the scene draws, so the frame that fires it draws the scene too.
	l_pRoot->PostEvent( std::make_shared< LoggedEvent >( FrameEvent::eQueueRender, Log(), "root queue" ) );
	ASSERT_TRUE( WaitFor( "Event root queue", 1 ) );
	// The target is fixed at the moment of the call: with 10 finished frames it waits for 13. The
	// frame that ran the event is therefore closed before the shutdown starts.
	ASSERT_TRUE( WaitFor( "WindowRenderer::EndRender", Log().Count( "WindowRenderer::EndRender" ) + 3 ) );
	{
		// The render thread changes the node and the animation, so both are read under the scene's
		// mutex; the braces release it before the shutdown.
		Trivet::MultiThreading::ScopedLock l_lock( l_pScene->GetMutex() );
		// The animation has moved the node on the render thread.
		EXPECT_GT( l_pNode->GetPosition()[0], 0.0f );
		EXPECT_GT( l_pScene->GetAnimationManager()->GetElapsed(), 0.0f );
	}

	// The test lets go of everything but the window and the scene before the shutdown.
	l_pNode.reset();
	// Marks where the shutdown's part of the log can begin; the render thread may still add calls
	// after this index until the shutdown takes over.
	std::size_t const l_uiBeforeEnd = Log().Entries().size();
	l_pRoot->EndRendering();
	EXPECT_TRUE( l_pRoot->IsEnded() );

	// The render thread's frames: each bracketed by the window renderer, in the order of one frame.
	std::vector< RecordedCall > const l_arrayEntries = Log().Entries();
	// The render thread is identified by its work: it is the one that made the first draw call.
	auto l_itDraw = std::find_if( l_arrayEntries.begin(), l_arrayEntries.end(), []( RecordedCall const & p_call ) { return p_call.m_strCall == "SubmeshRenderer::_drawBuffers 0"; } );
	ASSERT_NE( l_arrayEntries.end(), l_itDraw );
	std::thread::id const l_renderThread = l_itDraw->m_threadId;
	EXPECT_NE( std::this_thread::get_id(), l_renderThread );
	Calls const l_arrayRenderCalls = CallsOf( l_renderThread );
	// Holds the bracket that must come next and flips at each match, so two starts or two ends in
	// a row fail.
	std::string l_strExpected = "WindowRenderer::StartRender";

	for ( std::string const & l_strCall : l_arrayRenderCalls )
	{
		if ( l_strCall == "WindowRenderer::StartRender" || l_strCall == "WindowRenderer::EndRender" )
		{
			ASSERT_EQ( l_strExpected, l_strCall );
			l_strExpected = l_strExpected == "WindowRenderer::StartRender" ? "WindowRenderer::EndRender" : "WindowRenderer::StartRender";
		}
	}

	Calls const l_arrayFirstFrame = FirstFrameWith( l_arrayRenderCalls, "SubmeshRenderer::_drawBuffers 0" );
	// This first drawn frame also initialises the submesh and the pass; the later event frame is
	// not asked for those calls.
	EXPECT_TRUE( InOrder( l_arrayFirstFrame, { "WindowRenderer::StartRender", "SubmeshRenderer::Initialise", "PassRenderer::Initialise", "RenderSystem::RenderAmbientLight 0 0 0 0",
		"LightRenderer::Enable", "PassRenderer::Render 0", "SubmeshRenderer::_drawBuffers 0", "PassRenderer::EndRender", "LightRenderer::Disable", "WindowRenderer::EndRender" } ) );
	Calls const l_arrayEventFrame = FirstFrameWith( l_arrayRenderCalls, "Event root queue" );
	// The event comes after the scene's last calls and before EndRender, so the render queue is
	// worked off inside the frame.
	EXPECT_TRUE( InOrder( l_arrayEventFrame, { "WindowRenderer::StartRender", "RenderSystem::RenderAmbientLight 0 0 0 0", "LightRenderer::Enable", "PassRenderer::Render 0",
		"SubmeshRenderer::_drawBuffers 0", "PassRenderer::EndRender", "LightRenderer::Disable", "Event root queue", "WindowRenderer::EndRender" } ) );

	// The shutdown on this thread: the light goes with the cleared scene; the last frame releases the
	// deleted material and the cleared program, and draws nothing any more.
	Calls const l_arrayHostCalls = CallsOf( std::this_thread::get_id(), l_uiBeforeEnd );
	// Checked over the whole shutdown on this thread rather than one frame, because the light is
	// released before the final StartRender.
	EXPECT_TRUE( InOrder( l_arrayHostCalls, { "LightRenderer::~LightRenderer", "WindowRenderer::StartRender", "ShaderProgram::~ShaderProgram", "PassRenderer::~PassRenderer",
		"RenderSystem::RenderAmbientLight 0 0 0 0", "WindowRenderer::EndRender" } ) );
	EXPECT_EQ( 0, std::count( l_arrayHostCalls.begin(), l_arrayHostCalls.end(), "SubmeshRenderer::_drawBuffers 0" ) );
	// Once the shutdown has begun, the render thread makes no call.
	auto l_itShutdown = std::find_if( l_arrayEntries.begin() + l_uiBeforeEnd, l_arrayEntries.end(), []( RecordedCall const & p_call ) { return p_call.m_threadId == std::this_thread::get_id(); } );
	// The scan begins at this thread's first call after the mark, since render thread calls logged
	// ahead of it are allowed.
	EXPECT_TRUE( std::none_of( l_itShutdown, l_arrayEntries.end(), [l_renderThread]( RecordedCall const & p_call ) { return p_call.m_threadId == l_renderThread; } ) );

	// Then the registries are empty.
	EXPECT_FALSE( l_pManager->HasElement( "MainScene" ) );
	// The test still holds the scene here, so this shows that the managers were emptied, not
	// merely that the objects died.
	EXPECT_FALSE( l_pManager->GetMeshManager()->HasElement( "CubeMesh" ) );
	std::vector< Trivet::String > l_arrayMaterials;
	l_pManager->GetMaterialManager()->GetMaterialNames( l_arrayMaterials );
	EXPECT_TRUE( l_arrayMaterials.empty() );
	EXPECT_TRUE( l_pManager->GetMaterialManager()->GetShaderManager()->GetGlslPrograms().empty() );
	EXPECT_EQ( 0u, Trivet3D::BufferManager::GetBufferCount< float >() );

	// These pointers must go before the root; otherwise renderers held through them would be
	// destroyed after the driver and fail the check below.
	l_pScene.reset();
	l_pWindow.reset();
	l_pRoot.reset();
	ExpectEverythingReleasedBeforeTheDriver();
}

TEST_F( Root, DestroyingARootThatNeverStartedReleasesEverything )
{
	std::unique_ptr< Trivet3D::Root > l_pRoot = std::make_unique< Trivet3D::Root >( 1000 );
	// Loading the plug-in just registers its driver. LoadRenderer would also start rendering, so
	// the render system is created by hand here.
	ASSERT_TRUE( l_pRoot->LoadPlugin( Trivet3D::PluginBase::eRenderSystem, Trivet::Utils::Path( "OglCoreBackend" ), Trivet::Utils::Path( m_folder.Path().string() ) ) );
	Trivet3D::RendererDriverPtr l_pDriver = l_pRoot->GetRendererServer().GetRenderer( Trivet3D::RendererDriver::eOpenGl3 );
	ASSERT_TRUE( l_pDriver );
	l_pDriver->CreateRenderSystem( l_pRoot->GetSceneManager() );
	// A driver pointer kept by the test would let the driver outlive the root, and its destructor
	// would be missing from the log.
	l_pDriver.reset();
	Trivet3D::ScenePtr l_pScene = BuildScene( *l_pRoot );
	Trivet3D::OverlayManager::GetSingleton().CreateOverlay( Trivet3D::Overlay::ePanel, "Panel", nullptr, Trivet3D::Overlay::Point2( 0.1f, 0.1f ), Trivet3D::Overlay::Point2( 0.5f, 0.5f ), 0 );
	Trivet3D::RenderWindowPtr l_pWindow = l_pRoot->CreateRenderWindow( l_pScene, Trivet3D::NativeWindowHandle( 7 ), 64, 64, Trivet3D::Viewport::e3DView );
	l_pWindow->Focus();

	// The frames run on this thread, so their calls are in the log when the loop ends and no
	// waiting is needed.
	for ( int i = 0; i < 3; ++i )
	{
		l_pRoot->RenderOneFrame();
	}

	ASSERT_TRUE( l_pScene->GetGeometry( "Cube" ) );
	// One draw is expected per submesh and frame; a mesh of 6 submeshes, for example, would give 3
	// * 6 = 18.
	EXPECT_EQ( 3u * l_pScene->GetGeometry( "Cube" )->GetMesh()->GetNbSubmeshes(), Log().Count( "SubmeshRenderer::_drawBuffers 0" ) );
	// Three frames share one overlay renderer.
	EXPECT_EQ( 1u, Log().Count( "Create OverlayRenderer" ) );
	// Rendering was not ended, so the release falls to the root's destructor.
	EXPECT_FALSE( l_pRoot->IsEnded() );

	l_pScene.reset();
	l_pWindow.reset();
	l_pRoot.reset();
	// The overlay manager can still be reached after the root is gone, so the missing panel shows
	// that its overlays were cleared.
	EXPECT_FALSE( Trivet3D::OverlayManager::GetSingleton().GetOverlay( "Panel" ) );
	ExpectEverythingReleasedBeforeTheDriver();
}
