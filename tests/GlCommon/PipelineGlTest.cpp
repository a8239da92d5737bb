/*
 * Compares the software matrix stacks with a real fixed-function implementation. The first test
 * plays each case's steps twice, through the static Pipeline and through GL with GLU, then
 * compares the resulting matrices mode by mode. The second needs no GL context: it hands the
 * Pipeline's own matrices to GLU, so only the projection arithmetic can differ. Both sides keep
 * state between calls, which is why they are reset before each case.
 */
#include "Trivet3D/render_system/Pipeline.h"

#include "support/GlWindow.h"
#include "support/PipelineCases.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <dlfcn.h>

#include <string>
#include <vector>

using TPipeline = Trivet3D::Pipeline;
using TrivetTest::ShaderFlag;
using namespace TrivetTest::PipelineCases;

namespace
{
	//! GLU, looked up at run time: the test support links OpenGL and GLX only.
	struct Glu
	{
		decltype( &gluPerspective ) m_pfnPerspective = nullptr;
		decltype( &gluPickMatrix ) m_pfnPickMatrix = nullptr;
		decltype( &gluProject ) m_pfnProject = nullptr;
		decltype( &gluUnProject ) m_pfnUnProject = nullptr;

		bool IsOk()const { return m_pfnPerspective && m_pfnPickMatrix && m_pfnProject && m_pfnUnProject; }

		static Glu const & Get()
		{
			// The lambda runs once, on the first call; later calls get the same pointers, and a
			// failed load is not tried again.
			static Glu const s_glu = []()
			{
				Glu l_glu;

				// Kept loaded for the whole run.
				if ( void * l_pLibrary = dlopen( "libGLU.so.1", RTLD_NOW ) )
				{
					// The operand of decltype is not evaluated, so naming gluPerspective here
					// gives the pointer its type without needing GLU at link time.
					l_glu.m_pfnPerspective = reinterpret_cast< decltype( &gluPerspective ) >( dlsym( l_pLibrary, "gluPerspective" ) );
					l_glu.m_pfnPickMatrix = reinterpret_cast< decltype( &gluPickMatrix ) >( dlsym( l_pLibrary, "gluPickMatrix" ) );
					l_glu.m_pfnProject = reinterpret_cast< decltype( &gluProject ) >( dlsym( l_pLibrary, "gluProject" ) );
					l_glu.m_pfnUnProject = reinterpret_cast< decltype( &gluUnProject ) >( dlsym( l_pLibrary, "gluUnProject" ) );
				}

				return l_glu;
			}();
			return s_glu;
		}
	};

	GLenum GlMode( int p_iMode )
	{
		// Whatever is neither projection nor model-view counts as texture; GlMatrix and GlDepth
		// choose the same way, so the three must change together.
		return p_iMode == TPipeline::eProjection ? GL_PROJECTION : ( p_iMode == TPipeline::eModelView ? GL_MODELVIEW : GL_TEXTURE );
	}

	GLenum GlMatrix( int p_iMode )
	{
		return p_iMode == TPipeline::eProjection ? GL_PROJECTION_MATRIX : ( p_iMode == TPipeline::eModelView ? GL_MODELVIEW_MATRIX : GL_TEXTURE_MATRIX );
	}

	GLenum GlDepth( int p_iMode )
	{
		return p_iMode == TPipeline::eProjection ? GL_PROJECTION_STACK_DEPTH : ( p_iMode == TPipeline::eModelView ? GL_MODELVIEW_STACK_DEPTH : GL_TEXTURE_STACK_DEPTH );
	}

	//! Mesa's projection, model-view and texture 0 stacks back to one identity matrix each.
	void ResetGl()
	{
		for ( TPipeline::eMATRIX_MODE l_eMode : ComparedModes )
		{
			// The pops and the identity load below act on the current mode, so it has to be
			// selected first.
			glMatrixMode( GlMode( l_eMode ) );
			GLint l_iDepth = 0;
			glGetIntegerv( GlDepth( l_eMode ), &l_iDepth );

			// A stack is never less than 1 deep: a depth of 3 takes two pops, and one more would
			// raise an underflow error.
			for ( ; l_iDepth > 1; --l_iDepth )
			{
				glPopMatrix();
			}

			glLoadIdentity();
		}

		glMatrixMode( GL_MODELVIEW );
		// Each call returns and clears one error flag, so it is repeated until none is left, such
		// as the underflow from a case that pops too far.
		while ( glGetError() != GL_NO_ERROR )
		{
		}
	}

	//! The same steps through Mesa's fixed-function calls and GLU.
	void RunGl( Case const & p_case, Glu const & p_glu )
	{
		for ( Step const & l_step : p_case.m_arraySteps )
		{
			std::array< float, 16 > const & v = l_step.m_values;

			switch ( l_step.m_eOp )
			{
			case Op::Mode:
				// Steps carry floats only, so the mode travels as a float and is cast back.
				glMatrixMode( GlMode( int( v[0] ) ) );
				break;
			case Op::Identity:
				glLoadIdentity();
				break;
			case Op::Push:
				glPushMatrix();
				break;
			case Op::Pop:
				// At the bottom GL raises GL_STACK_UNDERFLOW and keeps the matrix.
				glPopMatrix();
				break;
			case Op::Translate:
				glTranslatef( v[0], v[1], v[2] );
				break;
			case Op::Scale:
				glScalef( v[0], v[1], v[2] );
				break;
			case Op::Rotate:
				// The utility layer's rotation matrix turns by the opposite angle.
				glRotatef( -v[3], v[0], v[1], v[2] );
				break;
			case Op::Mult:
				glMultMatrixf( v.data() );
				break;
			case Op::Perspective:
				p_glu.m_pfnPerspective( v[0], v[1], v[2], v[3] );
				break;
			case Op::Frustum:
				glFrustum( v[0], v[1], v[2], v[3], v[4], v[5] );
				break;
			case Op::Ortho:
				glOrtho( v[0], v[1], v[2], v[3], v[4], v[5] );
				break;
			case Op::Pick:
			{
				// The pick region is in the first four values and the viewport in the next four;
				// GLU wants the viewport as integers.
				GLint l_viewport[4] = { GLint( v[4] ), GLint( v[5] ), GLint( v[6] ), GLint( v[7] ) };
				p_glu.m_pfnPickMatrix( v[0], v[1], v[2], v[3], l_viewport );
				break;
			}
			}
		}
	}

	void ExpectNear( float const * p_actual, float const * p_expected, float p_fTolerance )
	{
		for ( int i = 0; i < 16; ++i )
		{
			// A non-fatal check, so that one run shows each element that differs.
			EXPECT_TRUE( Near( p_actual[i], p_expected[i], p_fTolerance ) ) << "float " << i << ": " << p_actual[i] << " against " << p_expected[i];
		}
	}
}

class Pipeline : public ::testing::Test
{
protected:
	void SetUp()override
	{
		ShaderFlag::Set( true );
		ResetSoftware();
	}

	void TearDown()override
	{
		// The reverse order of SetUp: the stacks are reset while the shader flag is still on.
		ResetSoftware();
		ShaderFlag::Set( false );
	}
};

TEST_F( Pipeline, EveryCaseMatchesMesaFixedFunctionStacks )
{
	TrivetTest::GlWindow l_window;
	TRIVET_REQUIRE_GL( l_window );
	Glu const & l_glu = Glu::Get();
	ASSERT_TRUE( l_glu.IsOk() ) << "libGLU.so.1 not found";

	for ( Case const & l_case : All() )
	{
		SCOPED_TRACE( l_case.m_strName );
		ResetSoftware();
		ResetGl();
		EXPECT_TRUE( RunSoftware( l_case ) );
		RunGl( l_case, l_glu );

		for ( TPipeline::eMATRIX_MODE l_eMode : ComparedModes )
		{
			SCOPED_TRACE( "mode " + std::to_string( int( l_eMode ) ) );
			float l_gl[16] = {};
			glGetFloatv( GlMatrix( l_eMode ), l_gl );
			// Only the top matrix of each stack is compared, but in each compared mode, so a step
			// that touched the wrong stack shows up too.
			ExpectNear( TPipeline::GetMatrix( l_eMode ).const_ptr(), l_gl, 2e-5f );
		}
	}

	ResetGl();
}

TEST_F( Pipeline, ProjectAndUnProjectMatchGlu )
{
	Glu const & l_glu = Glu::Get();
	ASSERT_TRUE( l_glu.IsOk() ) << "libGLU.so.1 not found";

	TPipeline::MatrixMode( TPipeline::eProjection );
	TPipeline::Frustum( -0.6f, 0.4f, -0.3f, 0.5f, 1.0f, 300.0f );
	TPipeline::MatrixMode( TPipeline::eModelView );
	TPipeline::Rotate( Trivet::Math::Quaternion( TPipeline::Point3( 0.0f, 1.0f, 0.3f ), Trivet::Math::Angle::FromDegrees( -20 ) ) );
	TPipeline::Translate( TPipeline::Point3( -1.0f, 0.5f, -20.0f ) );
	GLdouble l_modelView[16];
	GLdouble l_projection[16];
	// GLU takes doubles; the copy widens the floats without changing their values.
	std::copy_n( TPipeline::GetMatrix( TPipeline::eModelView ).const_ptr(), 16, l_modelView );
	std::copy_n( TPipeline::GetMatrix( TPipeline::eProjection ).const_ptr(), 16, l_projection );
	GLint const l_viewport[4] = { 0, 0, 800, 600 };
	TPipeline::Point4 const l_softViewport( 0.0f, 0.0f, 800.0f, 600.0f );

	for ( std::array< float, 3 > const & l_object : { std::array< float, 3 >{ 0, 0, 0 }, std::array< float, 3 >{ 2, -1, 4 }, std::array< float, 3 >{ -3, 3, -30 } } )
	{
		TPipeline::Point3 l_window;
		ASSERT_TRUE( TPipeline::Project( TPipeline::Point3( l_object[0], l_object[1], l_object[2] ), l_softViewport, l_window ) );
		GLdouble l_x, l_y, l_z;
		ASSERT_EQ( l_glu.m_pfnProject( l_object[0], l_object[1], l_object[2], l_modelView, l_projection, l_viewport, &l_x, &l_y, &l_z ), GL_TRUE );
		EXPECT_NEAR( l_window[0], l_x, 1e-3 );
		EXPECT_NEAR( l_window[1], l_y, 1e-3 );
		// Depth runs from 0 to 1 while x and y are in pixels, hence the tighter tolerance.
		EXPECT_NEAR( l_window[2], l_z, 1e-6 );
	}

	// The third value is the window depth: 0 lies on the near plane, 1 on the far plane at
	// distance 300.
	for ( std::array< int, 3 > const & l_window : { std::array< int, 3 >{ 400, 300, 0 }, std::array< int, 3 >{ 12, 590, 1 }, std::array< int, 3 >{ 790, 5, 1 } } )
	{
		TPipeline::Point3 l_object;
		ASSERT_TRUE( TPipeline::UnProject( TPipeline::Point3i( l_window[0], l_window[1], l_window[2] ), l_softViewport, l_object ) );
		GLdouble l_x, l_y, l_z;
		ASSERT_EQ( l_glu.m_pfnUnProject( l_window[0], l_window[1], l_window[2], l_modelView, l_projection, l_viewport, &l_x, &l_y, &l_z ), GL_TRUE );
		// The tolerance grows with the coordinate: 0.001 up to a size of 1, but 0.3 for a
		// coordinate of 300.
		EXPECT_NEAR( l_object[0], l_x, 1e-3 * std::max( 1.0, std::fabs( l_x ) ) );
		EXPECT_NEAR( l_object[1], l_y, 1e-3 * std::max( 1.0, std::fabs( l_y ) ) );
		EXPECT_NEAR( l_object[2], l_z, 1e-3 * std::max( 1.0, std::fabs( l_z ) ) );
	}
}
