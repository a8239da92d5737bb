/*
 * Checks that the engine's matrix operations reach OpenGL by the path that suits the current
 * shader program. The operations run through function slots: with no program they drive the
 * fixed-function stacks, and with a GLSL program they change the software stack, whose matrices
 * are uploaded as uniforms when applied. The tests read back Mesa's stacks and uniforms and
 * compare them with the software matrices or with GLM, count uniform look-ups to prove the cache,
 * and compare slot addresses after a change of program. The render system is initialised first,
 * because the shader calls need GLEW loaded.
 */
#include "TestGlRenderSystem.h"
#include "GlTestHelpers.h"

#include "GlCommon/GlPipeline.h"
#include "GlCommon/GlShaderProgram.h"

#include "support/GlWindow.h"
#include "support/LogCapture.h"
#include "support/PipelineCases.h"

#include "Trivet3D/material/CgShaderProgram.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <string>
#include <vector>

using Trivet3D::GlPipeline;
using Trivet3D::Pipeline;
using TrivetTest::GlWindow;
using TrivetTest::TestGlRenderSystem;
using namespace TrivetTest::PipelineCases;

namespace
{
	//! The installed slots, read through a derived class.
	struct Slots : public GlPipeline
	{
		// The slots have different signatures, so they are turned into plain addresses that can be
		// compared with the results of Address().
		static void const * MatrixMode() { return reinterpret_cast< void const * >( sm_pfnMatrixMode ); }
		static void const * Translate() { return reinterpret_cast< void const * >( sm_pfnTranslate ); }
		static void const * ApplyModelView() { return reinterpret_cast< void const * >( sm_pfnApplyModelView ); }
		static void const * ApplyModelNormal() { return reinterpret_cast< void const * >( sm_pfnApplyModelNormal ); }
		static void const * ApplyProjection() { return reinterpret_cast< void const * >( sm_pfnApplyProjection ); }
		static void const * ApplyProjectionModelView() { return reinterpret_cast< void const * >( sm_pfnApplyProjectionModelView ); }
		static void const * ApplyViewport() { return reinterpret_cast< void const * >( sm_pfnApplyViewport ); }
		static void const * PickMatrix() { return reinterpret_cast< void const * >( sm_pfnPickMatrix ); }
		static void const * ApplyCurrentMatrix() { return reinterpret_cast< void const * >( sm_pfnApplyCurrentMatrix ); }
	};

	//! A Cg program as a back-end would derive it; it never links.
	struct TestCgProgram : public Trivet3D::CgShaderProgram
	{
		bool Link()override { return false; }
		void Begin()override {}
		void ApplyAllVariables()override {}
		void End()override {}
	};

	template< typename F > void const * Address( F p_pfn )
	{
		return reinterpret_cast< void const * >( p_pfn );
	}

	// These are the names glGetFloatv takes, not the ones glMatrixMode takes. Anything but
	// projection or model-view falls to GL_TEXTURE_MATRIX, which reads the stack of the active
	// texture unit.
	GLenum GlMatrix( Pipeline::eMATRIX_MODE p_eMode )
	{
		return p_eMode == Pipeline::eProjection ? GL_PROJECTION_MATRIX : ( p_eMode == Pipeline::eModelView ? GL_MODELVIEW_MATRIX : GL_TEXTURE_MATRIX );
	}

	::testing::AssertionResult SameMatrix( float const * p_pExpected, float const * p_pActual, int p_iCount )
	{
		// Stops at the first element that differs, so the message names one element. Both arrays
		// must hold at least p_iCount floats: 16 for a 4 by 4 matrix, 9 for the normal matrix.
		for ( int l_i = 0; l_i < p_iCount; ++l_i )
		{
			if ( !Near( p_pExpected[l_i], p_pActual[l_i], 1e-4f ) )
			{
				return ::testing::AssertionFailure() << "element " << l_i << ": expected " << p_pExpected[l_i] << ", got " << p_pActual[l_i];
			}
		}

		return ::testing::AssertionSuccess();
	}

	// All four matrices feed an output, because a linker may drop a uniform that has no effect,
	// and its location would then be -1. The term with w = 0.0 keeps ProjectionMatrix and
	// ModelViewMatrix in use.
	std::string const MatrixVertex =
		"#version 130\n"
		"in vec3 vertex;\n"
		"in vec3 normal;\n"
		"uniform mat4 ProjectionMatrix;\n"
		"uniform mat4 ModelViewMatrix;\n"
		"uniform mat3 NormalMatrix;\n"
		"uniform mat4 ProjectionModelViewMatrix;\n"
		"out vec3 lit;\n"
		"void main()\n"
		"{\n"
		"  lit = NormalMatrix * normal;\n"
		"  gl_Position = ProjectionModelViewMatrix * vec4( vertex, 1.0 ) + ProjectionMatrix * ModelViewMatrix * vec4( vertex, 0.0 );\n"
		"}\n";

	// Declares neither NormalMatrix nor ProjectionMatrix, so a look-up of the normal matrix finds
	// nothing. The two declared matrices both reach gl_Position and stay active.
	std::string const NoNormalVertex =
		"#version 130\n"
		"in vec3 vertex;\n"
		"uniform mat4 ModelViewMatrix;\n"
		"uniform mat4 ProjectionModelViewMatrix;\n"
		"out vec3 lit;\n"
		"void main()\n"
		"{\n"
		"  lit = vec3( 1.0 );\n"
		"  gl_Position = ProjectionModelViewMatrix * ModelViewMatrix * vec4( vertex, 1.0 );\n"
		"}\n";

	std::string const LitFragment =
		"#version 130\n"
		"in vec3 lit;\n"
		"void main() { gl_FragColor = vec4( lit, 1.0 ); }\n";

	//! Counts the uniform look-ups made through GLEW's entry point while it lives.
	struct LookupCounter
	{
		// GLEW keeps glGetUniformLocation as a function pointer, which is why it can be swapped.
		// GLEW must be loaded by then, or a null pointer is saved and later called.
		LookupCounter()
		{
			s_pfnOriginal = glGetUniformLocation;
			s_uiCount = 0;
			glGetUniformLocation = &LookupCounter::Count;
		}

		~LookupCounter()
		{
			glGetUniformLocation = s_pfnOriginal;
		}

		static GLint GLAPIENTRY Count( GLuint p_uiProgram, GLchar const * p_szName )
		{
			++s_uiCount;
			return s_pfnOriginal( p_uiProgram, p_szName );
		}

		// Shared by all instances, so one counter may live at a time: a second would save Count
		// itself as the original, and Count would then call itself without end.
		static inline PFNGLGETUNIFORMLOCATIONPROC s_pfnOriginal = nullptr;
		static inline unsigned s_uiCount = 0;
	};

	class GlPipelineTest : public ::testing::Test
	{
	protected:
		void SetUp()override
		{
			TRIVET_REQUIRE_GL( m_window );
			m_renderSystem.Initialise();
			ASSERT_TRUE( Trivet3D::RenderSystem::UseShaders() );
		}

		// Members are destroyed in reverse order, so the render system goes while the window and
		// its context are still there.
		GlWindow m_window{ 32, 32 };
		TrivetTest::LogCapture m_log;
		TestGlRenderSystem m_renderSystem;
	};
}

TEST_F( GlPipelineTest, FixedFunctionPathDrivesMesasStacks )
{
	// No program: every operation goes to the software stack and to Mesa's.
	ASSERT_EQ( Address( &GlPipeline::_matrixMode ), Slots::MatrixMode() );

	for ( Case const & l_case : All() )
	{
		SCOPED_TRACE( l_case.m_strName );
		ResetSoftware();
		ASSERT_TRUE( RunSoftware( l_case ) );

		for ( Pipeline::eMATRIX_MODE l_eMode : ComparedModes )
		{
			SCOPED_TRACE( int( l_eMode ) );
			float l_mesa[16] = { 0 };
			// Moves Mesa's matrix mode without telling the engine. The query below does not depend
			// on the mode, but the two sides can now be out of step, which the check after the
			// loop relies on.
			glMatrixMode( l_eMode == Pipeline::eProjection ? GL_PROJECTION : ( l_eMode == Pipeline::eModelView ? GL_MODELVIEW : GL_TEXTURE ) );
			glGetFloatv( GlMatrix( l_eMode ), l_mesa );
			EXPECT_TRUE( SameMatrix( Pipeline::GetMatrix( l_eMode ).const_ptr(), l_mesa, 16 ) );
		}

		// The wrappers leave Mesa in the engine's matrix mode.
		GLint l_iMode = 0;
		// Asks for the mode the engine already has. The call must still reach glMatrixMode, since
		// the loop above may have left Mesa in another one.
		Pipeline::MatrixMode( Pipeline::GetCurrentMode() );
		glGetIntegerv( GL_MATRIX_MODE, &l_iMode );
		EXPECT_EQ( Pipeline::GetCurrentMode() == Pipeline::eProjection ? GL_PROJECTION : ( Pipeline::GetCurrentMode() == Pipeline::eModelView ? GL_MODELVIEW : GL_TEXTURE ), l_iMode );
	}

	// The perspective is a glFrustum of the same extent.
	ResetSoftware();
	Pipeline::MatrixMode( Pipeline::eProjection );
	Pipeline::LoadIdentity();
	// A field of 90 degrees at near distance 1 gives a half height of tan( 45 ) * 1 = 1, and
	// aspect 2 gives a half width of 2: the extents of the frustum below.
	Pipeline::Perspective( 90.0f, 2.0f, 1.0f, 100.0f );
	float l_mesa[16] = { 0 };
	glGetFloatv( GL_PROJECTION_MATRIX, l_mesa );
	glm::mat4 l_frustum = glm::frustum( -2.0f, 2.0f, -1.0f, 1.0f, 1.0f, 100.0f );
	EXPECT_TRUE( SameMatrix( glm::value_ptr( l_frustum ), l_mesa, 16 ) );
}

TEST_F( GlPipelineTest, TextureModesAndRefusedUnits )
{
	// A texture matrix on the active unit, reset through the engine.
	glActiveTexture( GL_TEXTURE1 );
	// Puts a translation in Mesa's stack behind the engine's back, so the identity found later has
	// to come from LoadIdentity going through to GL.
	glMatrixMode( GL_TEXTURE );
	glTranslatef( 3.0f, 4.0f, 5.0f );
	glMatrixMode( GL_MODELVIEW );
	EXPECT_TRUE( Pipeline::MatrixMode( Pipeline::eTexture1 ) );
	GLint l_iMode = 0;
	glGetIntegerv( GL_MATRIX_MODE, &l_iMode );
	EXPECT_EQ( GL_TEXTURE, l_iMode );
	EXPECT_TRUE( Pipeline::LoadIdentity() );
	float l_mesa[16] = { 0 };
	glGetFloatv( GL_TEXTURE_MATRIX, l_mesa );
	EXPECT_TRUE( SameMatrix( glm::value_ptr( glm::mat4( 1.0f ) ), l_mesa, 16 ) );

	// A fifth unit or any other mode never reaches the six-entry table.
	Pipeline::MatrixMode( Pipeline::eModelView );
	// Valid modes index six entries, 0 to 5, so 6 is the first value past the end and -1 lies
	// before the start.
	Pipeline::eMATRIX_MODE const l_refused[] = { Pipeline::eMATRIX_MODE( 6 ), Pipeline::eMATRIX_MODE( 7 ), Pipeline::eMATRIX_MODE( -1 ) };

	for ( Pipeline::eMATRIX_MODE l_eMode : l_refused )
	{
		SCOPED_TRACE( int( l_eMode ) );
		EXPECT_FALSE( Pipeline::MatrixMode( l_eMode ) );
		glGetIntegerv( GL_MATRIX_MODE, &l_iMode );
		EXPECT_EQ( GL_MODELVIEW, l_iMode );
		EXPECT_EQ( Pipeline::eModelView, Pipeline::GetCurrentMode() );
	}

	glActiveTexture( GL_TEXTURE0 );
}

TEST_F( GlPipelineTest, ShaderPathUploadsTheSoftwareMatrices )
{
	std::shared_ptr< Trivet3D::GlShaderProgram > l_pProgram = TrivetTest::MakeGlProgram( MatrixVertex, LitFragment );
	l_pProgram->Initialise();
	ASSERT_TRUE( l_pProgram->IsLinked() ) << m_log.Text();
	m_renderSystem.SetCurrentShaderProgram( l_pProgram.get() );
	ASSERT_EQ( Address( &Pipeline::_matrixMode ), Slots::MatrixMode() );
	// glUniform calls write to the program in use, so it has to be bound before the matrices are
	// applied.
	glUseProgram( l_pProgram->GetProgramObject() );

	Pipeline::MatrixMode( Pipeline::eProjection );
	Pipeline::LoadIdentity();
	Pipeline::Perspective( 60.0f, 1.5f, 0.5f, 80.0f );
	Pipeline::MatrixMode( Pipeline::eModelView );
	Pipeline::LoadIdentity();
	Pipeline::Translate( Pipeline::Point3( 1.0f, -2.0f, -6.0f ) );
	Pipeline::Rotate( Trivet::Math::Quaternion( Trivet::Math::Point< float, 3 >( 0.3f, 1.0f, 0.2f ), Trivet::Math::Angle::FromDegrees( 35.0f ) ) );
	// The uneven scale makes the inverse transpose differ from the upper 3 by 3 of the model-view,
	// so uploading the wrong one as NormalMatrix would show.
	Pipeline::Scale( Pipeline::Point3( 2.0f, 0.5f, 3.0f ) );

	LookupCounter l_counter;
	Pipeline::ApplyMatrices();
	Pipeline::ApplyProjection();
	EXPECT_EQ( GLenum( GL_NO_ERROR ), glGetError() );

	GLuint const l_uiProgram = l_pProgram->GetProgramObject();
	auto l_uniform = [l_uiProgram]( char const * p_szName, int p_iCount )
	{
		// If the name is not found, glGetUniformfv fails and leaves -99.0f in place, which makes
		// the comparison fail. Sixteen floats are reserved even for the normal matrix, then cut to
		// the count asked for.
		std::vector< float > l_values( 16, -99.0f );
		glGetUniformfv( l_uiProgram, glGetUniformLocation( l_uiProgram, p_szName ), l_values.data() );
		l_values.resize( std::size_t( p_iCount ) );
		return l_values;
	};
	// Taken before l_uniform is first called, because its own glGetUniformLocation calls pass
	// through the counter as well.
	unsigned const l_uiLookups = LookupCounter::s_uiCount;

	// The oracle: GLM over the software tops.
	glm::mat4 l_projection = glm::make_mat4( Pipeline::GetMatrix( Pipeline::eProjection ).const_ptr() );
	glm::mat4 l_modelView = glm::make_mat4( Pipeline::GetMatrix( Pipeline::eModelView ).const_ptr() );
	glm::mat3 l_normal = glm::inverseTranspose( glm::mat3( l_modelView ) );
	glm::mat4 l_projectionModelView = l_projection * l_modelView;
	EXPECT_TRUE( SameMatrix( glm::value_ptr( l_projection ), l_uniform( "ProjectionMatrix", 16 ).data(), 16 ) );
	EXPECT_TRUE( SameMatrix( glm::value_ptr( l_modelView ), l_uniform( "ModelViewMatrix", 16 ).data(), 16 ) );
	EXPECT_TRUE( SameMatrix( glm::value_ptr( l_normal ), l_uniform( "NormalMatrix", 9 ).data(), 9 ) );
	EXPECT_TRUE( SameMatrix( glm::value_ptr( l_projectionModelView ), l_uniform( "ProjectionModelViewMatrix", 16 ).data(), 16 ) );
	EXPECT_TRUE( SameMatrix( glm::value_ptr( l_normal ), Pipeline::GetNormalMatrix().const_ptr(), 9 ) );

	// Each name is looked up once per program.
	EXPECT_EQ( 4u, l_uiLookups );
	// Clears the four look-ups that the comparisons made. The same two apply calls must now find
	// their locations in the cache.
	LookupCounter::s_uiCount = 0;
	Pipeline::ApplyMatrices();
	Pipeline::ApplyProjection();
	EXPECT_EQ( 0u, LookupCounter::s_uiCount );

	// A program object that goes away takes its locations with it: a new one under the same name is
	// looked up again.
	GlPipeline::ForgetProgramObject( l_uiProgram );
	Pipeline::ApplyMatrices();
	// Three rather than four: ApplyProjection, which needs ProjectionMatrix, is not called again.
	EXPECT_EQ( 3u, LookupCounter::s_uiCount );
	glUseProgram( 0 );
	m_renderSystem.SetCurrentShaderProgram( nullptr );
}

TEST_F( GlPipelineTest, AbsentUniformsAndUnlinkedPrograms )
{
	std::shared_ptr< Trivet3D::GlShaderProgram > l_pProgram = TrivetTest::MakeGlProgram( NoNormalVertex, LitFragment );
	l_pProgram->Initialise();
	ASSERT_TRUE( l_pProgram->IsLinked() ) << m_log.Text();
	m_renderSystem.SetCurrentShaderProgram( l_pProgram.get() );
	glUseProgram( l_pProgram->GetProgramObject() );
	LookupCounter l_counter;

	// Three rounds of three names would give 9 look-ups without a cache. A total of 3 shows that
	// the answers of the first round are kept.
	for ( int l_iFrame = 0; l_iFrame < 3; ++l_iFrame )
	{
		SCOPED_TRACE( l_iFrame );
		Pipeline::ApplyMatrices();
		EXPECT_EQ( GLenum( GL_NO_ERROR ), glGetError() );
	}

	// The missing NormalMatrix is cached as missing too.
	EXPECT_EQ( 3u, LookupCounter::s_uiCount );
	glUseProgram( 0 );

	// A program that is not linked gets nothing.
	std::shared_ptr< Trivet3D::GlShaderProgram > l_pUnlinked = TrivetTest::MakeGlProgram( NoNormalVertex, LitFragment );
	m_renderSystem.SetCurrentShaderProgram( l_pUnlinked.get() );
	LookupCounter::s_uiCount = 0;
	Pipeline::ApplyMatrices();
	EXPECT_EQ( 0u, LookupCounter::s_uiCount );
	m_renderSystem.SetCurrentShaderProgram( nullptr );
}

TEST_F( GlPipelineTest, PathFollowsTheCurrentProgram )
{
	// Neither program is linked: the path depends on the kind of program that is set, not on
	// whether it can run.
	std::shared_ptr< Trivet3D::GlShaderProgram > l_pGlsl = std::make_shared< Trivet3D::GlShaderProgram >();
	std::shared_ptr< Trivet3D::CgShaderProgram > l_pCg = std::make_shared< TestCgProgram >();
	// Read once before any change, as these two slots must hold the same function on every path.
	void const * const l_pick = Slots::PickMatrix();
	void const * const l_current = Slots::ApplyCurrentMatrix();

	struct Case
	{
		char const * m_name;
		Trivet3D::ShaderProgramBase * m_pProgram;
		bool m_bForced;
		void const * m_matrixMode;
		void const * m_translate;
		void const * m_applyModelView;
		void const * m_applyModelNormal;
		void const * m_applyProjection;
		void const * m_applyProjectionModelView;
	};
	// Two choices are made apart. Matrix changes go to the software stack when a program is set or
	// shaders are forced, and to GL otherwise. The apply functions follow the program: the GLSL
	// set, the Cg set, or the base versions with none. So "forced, none" expects base functions in
	// all its columns.
	Case const l_cases[] =
	{
		{ "GLSL", l_pGlsl.get(), false, Address( &Pipeline::_matrixMode ), Address( &Pipeline::_translate ), Address( &GlPipeline::_applyModelView ), Address( &GlPipeline::_applyModelNormal ), Address( &GlPipeline::_applyProjection ), Address( &GlPipeline::_applyProjectionModelView ) },
		{ "Cg", l_pCg.get(), false, Address( &Pipeline::_matrixMode ), Address( &Pipeline::_translate ), Address( &GlPipeline::_cgApplyModelView ), Address( &GlPipeline::_cgApplyModelNormal ), Address( &GlPipeline::_cgApplyProjection ), Address( &GlPipeline::_cgApplyProjectionModelView ) },
		{ "none", nullptr, false, Address( &GlPipeline::_matrixMode ), Address( &GlPipeline::_translate ), Address( &Pipeline::_applyModelView ), Address( &Pipeline::_applyModelNormal ), Address( &Pipeline::_applyProjection ), Address( &Pipeline::_applyProjectionModelView ) },
		{ "forced, GLSL", l_pGlsl.get(), true, Address( &Pipeline::_matrixMode ), Address( &Pipeline::_translate ), Address( &GlPipeline::_applyModelView ), Address( &GlPipeline::_applyModelNormal ), Address( &GlPipeline::_applyProjection ), Address( &GlPipeline::_applyProjectionModelView ) },
		{ "forced, none", nullptr, true, Address( &Pipeline::_matrixMode ), Address( &Pipeline::_translate ), Address( &Pipeline::_applyModelView ), Address( &Pipeline::_applyModelNormal ), Address( &Pipeline::_applyProjection ), Address( &Pipeline::_applyProjectionModelView ) },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_name );
		TestGlRenderSystem::ForceShaders( l_case.m_bForced );
		// Through another program first, so that every case is a change.
		m_renderSystem.SetCurrentShaderProgram( reinterpret_cast< Trivet3D::ShaderProgramBase * >( l_case.m_pProgram ? nullptr : l_pGlsl.get() ) );
		// When the case has a program, null was set just before; when it has none, the GLSL one
		// was. Setting the same program twice does nothing, so without that step the slots could
		// be left over from an earlier case.
		m_renderSystem.SetCurrentShaderProgram( l_case.m_pProgram );
		EXPECT_EQ( l_case.m_matrixMode, Slots::MatrixMode() );
		EXPECT_EQ( l_case.m_translate, Slots::Translate() );
		EXPECT_EQ( l_case.m_applyModelView, Slots::ApplyModelView() );
		EXPECT_EQ( l_case.m_applyModelNormal, Slots::ApplyModelNormal() );
		EXPECT_EQ( l_case.m_applyProjection, Slots::ApplyProjection() );
		EXPECT_EQ( l_case.m_applyProjectionModelView, Slots::ApplyProjectionModelView() );
		EXPECT_EQ( Address( &GlPipeline::_applyViewport ), Slots::ApplyViewport() );
		EXPECT_EQ( l_pick, Slots::PickMatrix() );
		EXPECT_EQ( l_current, Slots::ApplyCurrentMatrix() );

		// Whatever the path, the viewport covers the window's new size.
		Pipeline::ApplyViewport( 20, 12 );
		// Filled with -1 so that a query that writes nothing cannot pass for the zero origin.
		GLint l_viewport[4] = { -1, -1, -1, -1 };
		glGetIntegerv( GL_VIEWPORT, l_viewport );
		EXPECT_EQ( 0, l_viewport[0] );
		EXPECT_EQ( 0, l_viewport[1] );
		EXPECT_EQ( 20, l_viewport[2] );
		EXPECT_EQ( 12, l_viewport[3] );
		// Back to the window's 32 by 32, so the next case has to set 20 by 12 itself.
		glViewport( 0, 0, 32, 32 );
	}

	// An unlinked Cg program uploads nothing (and the Cg layer compiles nothing yet).
	TestGlRenderSystem::ForceShaders( false );
	m_renderSystem.SetCurrentShaderProgram( l_pCg.get() );
	Pipeline::ApplyMatrices();
	EXPECT_EQ( GLenum( GL_NO_ERROR ), glGetError() );
	m_renderSystem.SetCurrentShaderProgram( nullptr );
}
