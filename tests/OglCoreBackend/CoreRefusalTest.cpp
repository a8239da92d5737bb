/*
 * Makes Mesa report OpenGL 2.1 and checks that adding a window then throws, logs the reason and
 * leaves the static RenderSystem flags unset. The override must be in the environment before the
 * engine creates a context.
 */
#include "CoreEngine.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

// Its own program: the driver override holds for the whole process.
TEST( CoreRefusal, AnOpenGl2DriverIsRefusedWithAnErrorAndNoFlagLeftSet )
{
	setenv( "MESA_GL_VERSION_OVERRIDE", "2.1", 1 );
	TrivetTest::LogCapture l_log;
	TrivetTest::CoreEngine l_engine;
	ASSERT_TRUE( l_engine.IsLoaded() );
	bool l_bThrown = false;

	try
	{
		l_engine.AddWindow();
	}
	catch ( ... )
	{
		l_bThrown = true;
	}

	// The handler accepts any exception type; the log lines below tell whether the version check
	// was the cause.
	EXPECT_TRUE( l_bThrown );
	std::vector< std::string > const l_arrayLines = l_log.Messages();
	EXPECT_NE( l_arrayLines.end(), std::find( l_arrayLines.begin(), l_arrayLines.end(), "***ERROR*** No support of OpenGL 3.x or higher" ) );
	EXPECT_NE( l_arrayLines.end(), std::find( l_arrayLines.begin(), l_arrayLines.end(), "OpenGL Initialisation Ended" ) );
	EXPECT_FALSE( Trivet3D::RenderSystem::IsInitialised() );
	// A host trying another back-end next inherits nothing.
	EXPECT_FALSE( Trivet3D::RenderSystem::ForceShaders() );
	EXPECT_FALSE( Trivet3D::RenderSystem::UseMultiTexturing() );
	unsetenv( "MESA_GL_VERSION_OVERRIDE" );
}
