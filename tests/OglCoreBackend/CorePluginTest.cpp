/*
 * Tests the back-end from outside, first as a bare shared library and then inside a running
 * engine. The first test loads the library by hand, calls its two entry points and looks at what
 * they register in a Root. The second runs the engine twice in one process and follows the static
 * RenderSystem flags from unset, through two windows, back to unset, with the captured log showing
 * which steps ran once and which ran per window.
 */
#include "CoreEngine.h"

#include "support/LogCapture.h"

#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/main/Version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>

namespace
{
	typedef void ( *GetRequiredVersionFunction )( Trivet3D::Version * );
	typedef void ( *RegisterPluginFunction )( Trivet3D::Root * );

	bool Logged( TrivetTest::LogCapture const & p_log, std::string const & p_strLine )
	{
		std::vector< std::string > const l_arrayLines = p_log.Messages();
		return std::find( l_arrayLines.begin(), l_arrayLines.end(), p_strLine ) != l_arrayLines.end();
	}
}

TEST( CorePlugin, TheLibraryExportsItsTwoEntryPointsAndRegistersOneDriverOfType1 )
{
	// RTLD_NOW resolves every function the library needs at load time, so a missing one fails here
	// with the text of dlerror and not at a later call.
	void * l_pHandle = dlopen( ( TrivetTest::BinaryFolder() + "/OglCoreBackend.so" ).c_str(), RTLD_NOW );
	ASSERT_TRUE( l_pHandle ) << dlerror();
	auto l_pfnVersion = reinterpret_cast< GetRequiredVersionFunction >( dlsym( l_pHandle, "GetRequiredVersion" ) );
	auto l_pfnRegister = reinterpret_cast< RegisterPluginFunction >( dlsym( l_pHandle, "RegisterPlugin" ) );
	ASSERT_TRUE( l_pfnVersion && l_pfnRegister );
	// Nothing else of the library is looked up by name.
	EXPECT_EQ( nullptr, dlsym( l_pHandle, "_ZN8Trivet3D14OglCoreBackendC1EPNS_12SceneManagerE" ) );
	// Starting from 9.9 proves that the 0.5 expected below was written by the plugin.
	Trivet3D::Version l_version( 9, 9 );
	l_pfnVersion( &l_version );
	EXPECT_EQ( Trivet3D::Version( 0, 5 ), l_version );
	{
		// The root and the driver pointer end with this scope, before dlclose unmaps the code that
		// their destruction may still call.
		Trivet3D::Root l_root;
		l_pfnRegister( &l_root );
		Trivet3D::RendererDriverPtr l_pDriver = l_root.GetRendererServer().GetRenderer( Trivet3D::RendererDriver::eOpenGl3 );
		ASSERT_TRUE( l_pDriver );
		EXPECT_EQ( 1u, l_root.GetRendererServer().GetRendererCount() );
		EXPECT_EQ( "OpenGL 3.x graphics driver", std::string( l_pDriver->GetName() ) );
		// Equal addresses mean that both calls refer to one lasting string, not to a copy made per
		// call.
		EXPECT_EQ( &l_pDriver->GetName(), &l_pDriver->GetName() );
		// A second registration is dropped: the first driver stays.
		l_pfnRegister( &l_root );
		EXPECT_EQ( l_pDriver, l_root.GetRendererServer().GetRenderer( Trivet3D::RendererDriver::eOpenGl3 ) );
		EXPECT_EQ( 1u, l_root.GetRendererServer().GetRendererCount() );
	}
	dlclose( l_pHandle );
}

TEST( CorePlugin, TheFirstWindowInitialisesOnceOnAForwardCompatibleContextAndResetsOnDestruction )
{
	// The second pass would catch any static state that the first engine left behind.
	for ( int l_iRoot = 0; l_iRoot < 2; ++l_iRoot )
	{
		SCOPED_TRACE( "root " + std::to_string( l_iRoot ) );
		// Declared before the engine, the capture outlives it and sees its log from the start.
		TrivetTest::LogCapture l_log;
		TrivetTest::CoreEngine l_engine;
		ASSERT_TRUE( l_engine.IsLoaded() );
		EXPECT_FALSE( Trivet3D::RenderSystem::IsInitialised() );
		EXPECT_FALSE( Trivet3D::RenderSystem::ForceShaders() );
		l_engine.AddWindow();
		l_engine.AddWindow();
		ASSERT_TRUE( l_engine.WaitFrames( 2 ) );
		EXPECT_TRUE( Trivet3D::RenderSystem::IsInitialised() );
		EXPECT_TRUE( Trivet3D::RenderSystem::ForceShaders() );
		EXPECT_TRUE( Trivet3D::RenderSystem::UseMultiTexturing() );
		std::vector< std::string > const l_arrayLines = l_log.Messages();
		// With two windows, the global initialisation is logged once, while context creation and
		// the first StartRender are logged once per window.
		EXPECT_EQ( 1, std::count( l_arrayLines.begin(), l_arrayLines.end(), "Initialising OpenGL" ) );
		EXPECT_EQ( 2, std::count( l_arrayLines.begin(), l_arrayLines.end(), "Gl3Context :: Gl3Context - OpenGL 3.x context created" ) );
		EXPECT_EQ( 2, std::count( l_arrayLines.begin(), l_arrayLines.end(), "Gl3WindowRenderer :: StartRender - Initialisation" ) );
		// The second window shares with the first at creation: no warning.
		EXPECT_FALSE( Logged( l_log, "Can't share context" ) );
		EXPECT_FALSE( Logged( l_log, "***ERROR*** Gl3Context :: Gl3Context - Can't create OpenGL 3.x context" ) );
		// Each context is forward-compatible, of the version asked for, with its vertex array object bound.
		auto l_pFlags = std::make_shared< std::vector< int > >();
		auto l_pDone = std::make_shared< std::atomic< bool > >( false );
		Trivet3D::RenderWindow * l_pWindow = l_engine.GetWindow( 1 ).get();
		// The queries need the window's context current, so they run as an event within the frame
		// loop. The lambda holds shared pointers by value: if a wait fails and the test returns
		// early, a late event still writes to live memory.
		l_engine.GetRoot().PostEvent( std::make_shared< TrivetTest::CallEvent >( Trivet3D::FrameEvent::ePostRender, [l_pWindow, l_pFlags, l_pDone]()
		{
			Trivet3D::Context * l_pContext = Trivet3D::RenderSystem::GetSingletonPtr()->GetContext( l_pWindow );
			l_pContext->SetCurrent();
			GLint l_iValue = 0;
			glGetIntegerv( 0x821E, &l_iValue );
			l_pFlags->push_back( l_iValue );
			glGetIntegerv( 0x821B, &l_iValue );
			l_pFlags->push_back( l_iValue );
			glGetIntegerv( 0x85B5, &l_iValue );
			l_pFlags->push_back( l_iValue );
			l_pContext->EndCurrent();
			*l_pDone = true;
		} ) );
		ASSERT_TRUE( l_engine.WaitFrames( 2 ) );
		// The atomic flag is set last, so once it reads true the three values are complete and
		// visible to this thread.
		ASSERT_TRUE( *l_pDone );
		ASSERT_EQ( 3u, l_pFlags->size() );
		// GL_CONTEXT_FLAGS has the forward-compatible bit, GL_MAJOR_VERSION is the request (4 on Mesa),
		// GL_VERTEX_ARRAY_BINDING is not 0.
		EXPECT_NE( 0, ( *l_pFlags )[0] & 1 );
		EXPECT_EQ( 4, ( *l_pFlags )[1] );
		EXPECT_NE( 0, ( *l_pFlags )[2] );
		l_engine.Stop();
		// Nothing is left for the next render system of the process.
		EXPECT_FALSE( Trivet3D::RenderSystem::IsInitialised() );
		EXPECT_FALSE( Trivet3D::RenderSystem::ForceShaders() );
		EXPECT_FALSE( Trivet3D::RenderSystem::UseShaders() );
		EXPECT_FALSE( Trivet3D::RenderSystem::UseMultiTexturing() );
	}
}
