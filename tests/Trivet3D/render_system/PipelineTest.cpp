/*
 * Checks the matrix stacks of the software pipeline against GLM, which serves as the independent
 * reference. A case is a list of steps that runs once through the pipeline and once through a
 * small GLM copy of the stacks, and the resulting tops are compared as 16 floats. Other tests use
 * hand-computed matrices, compare snapshots taken before and after refused calls, or swap entries
 * of the pipeline's function table for recorders. The stacks, the current mode, the shader flag
 * and the function table are static state shared by the tests, so the fixture resets the stacks
 * and sets the flag around each one.
 */
#include "Trivet3D/render_system/Pipeline.h"

#include "support/PipelineCases.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using TPipeline = Trivet3D::Pipeline;
using TrivetTest::ShaderFlag;
using namespace TrivetTest::PipelineCases;

namespace
{
	//! The same stacks, kept with GLM.
	class GlmStacks
	{
	public:
		// Each mode starts with one identity, so back() is valid from the first step on; Pop keeps
		// that last element.
		GlmStacks()
		{
			for ( std::vector< glm::mat4 > & l_stack : m_stacks )
			{
				l_stack.push_back( glm::mat4( 1.0f ) );
			}
		}

		// The reference points into a vector, so a later push on the same mode may invalidate it.
		// Fetch the top again after each step.
		glm::mat4 & Top() { return m_stacks[m_iMode].back(); }
		glm::mat4 const & Top( int p_iMode )const { return m_stacks[p_iMode].back(); }

		// Does not reset anything first: a second Run() goes on from the stacks and the mode the
		// previous one left. The deep-stack test uses this to pop one level at a time.
		void Run( Case const & p_case )
		{
			for ( Step const & l_step : p_case.m_arraySteps )
			{
				std::array< float, 16 > const & v = l_step.m_values;

				switch ( l_step.m_eOp )
				{
				case Op::Mode:
					// Step values are all floats, so the mode number travels as one and is cast
					// back before it indexes m_stacks.
					m_iMode = int( v[0] );
					break;
				case Op::Identity:
					Top() = glm::mat4( 1.0f );
					break;
				case Op::Push:
					// The argument refers to an element of the same vector; std::vector::push_back
					// copes with that even when it reallocates.
					m_stacks[m_iMode].push_back( Top() );
					break;
				case Op::Pop:
					// The last matrix stays, as in the pipeline. Without the test, Top() would
					// call back() on an empty vector.
					if ( m_stacks[m_iMode].size() > 1 )
					{
						m_stacks[m_iMode].pop_back();
					}
					break;
				case Op::Translate:
					// glm::translate multiplies on the right, Top * T, so the newest step acts
					// first on a vertex. The other products in this switch keep the same order.
					Top() = glm::translate( Top(), glm::vec3( v[0], v[1], v[2] ) );
					break;
				case Op::Scale:
					Top() = glm::scale( Top(), glm::vec3( v[0], v[1], v[2] ) );
					break;
				// The values are the axis in v[0] to v[2] and the angle in degrees in v[3]. The
				// axis is normalised because glm::angleAxis expects a unit vector.
				case Op::Rotate:
					// The utility layer's rotation matrix is GLM's of the conjugate quaternion.
					Top() = Top() * glm::mat4_cast( glm::conjugate( glm::angleAxis( glm::radians( v[3] ), glm::normalize( glm::vec3( v[0], v[1], v[2] ) ) ) ) );
					break;
				case Op::Mult:
					// make_mat4 reads 16 floats column by column, so the step's values must be in
					// column-major order.
					Top() = Top() * glm::make_mat4( v.data() );
					break;
				case Op::Perspective:
					// The field of view is stored in degrees and GLM wants radians; aspect, near
					// and far pass through unchanged.
					Top() = Top() * glm::perspective( glm::radians( v[0] ), v[1], v[2], v[3] );
					break;
				case Op::Frustum:
					Top() = Top() * glm::frustum( v[0], v[1], v[2], v[3], v[4], v[5] );
					break;
				case Op::Ortho:
					Top() = Top() * glm::ortho( v[0], v[1], v[2], v[3], v[4], v[5] );
					break;
				case Op::Pick:
					// Values 0 to 3 are the centre and size of the region, 4 to 7 the viewport,
					// which GLM takes here as integers.
					Top() = Top() * glm::pickMatrix( glm::vec2( v[0], v[1] ), glm::vec2( v[2], v[3] ), glm::ivec4( int( v[4] ), int( v[5] ), int( v[6] ), int( v[7] ) ) );
					break;
				}
			}
		}

	private:
		std::array< std::vector< glm::mat4 >, TPipeline::MatrixModeCount > m_stacks;
		// Starts in model-view, the mode in which the pipeline stands after ResetSoftware(), so a
		// case that sets no mode first acts on the same stack on both sides.
		int m_iMode = 1;
	};

	// Copies the matrix, so the result stays as it was when later operations change the top, and
	// two results can be compared with ==.
	std::vector< float > Floats( TPipeline::matrix_type const & p_matrix )
	{
		return std::vector< float >( p_matrix.const_ptr(), p_matrix.const_ptr() + 16 );
	}

	std::vector< float > Floats( glm::mat4 const & p_matrix )
	{
		return std::vector< float >( glm::value_ptr( p_matrix ), glm::value_ptr( p_matrix ) + 16 );
	}

	// A size mismatch ends this helper but not the calling test, since ASSERT_EQ just returns from
	// the function it stands in. It also keeps the loop from reading past the shorter vector.
	void ExpectNear( std::vector< float > const & p_actual, std::vector< float > const & p_expected, float p_fTolerance = 2e-5f )
	{
		ASSERT_EQ( p_actual.size(), p_expected.size() );

		for ( std::size_t i = 0; i < p_actual.size(); ++i )
		{
			EXPECT_TRUE( Near( p_actual[i], p_expected[i], p_fTolerance ) ) << "float " << i << ": " << p_actual[i] << " against " << p_expected[i];
		}
	}

	//! Every top and every depth, to show that nothing changed.
	struct Snapshot
	{
		// Both vectors are indexed by mode number. Matrices below the top are not captured, only
		// their count.
		std::vector< std::vector< float > > m_arrayTops;
		std::vector< std::size_t > m_arraySizes;
		TPipeline::eMATRIX_MODE m_eMode;

		// Reads each stack by an explicit mode and so leaves the current mode alone, which lets
		// the snapshot record it too.
		static Snapshot Take()
		{
			Snapshot l_result;

			for ( int l_iMode = 0; l_iMode < TPipeline::MatrixModeCount; ++l_iMode )
			{
				l_result.m_arrayTops.push_back( Floats( TPipeline::GetMatrix( TPipeline::eMATRIX_MODE( l_iMode ) ) ) );
				l_result.m_arraySizes.push_back( TPipeline::GetStackSize( TPipeline::eMATRIX_MODE( l_iMode ) ) );
			}

			l_result.m_eMode = TPipeline::GetCurrentMode();
			return l_result;
		}

		// Compares floats exactly, with no tolerance: a refused call must leave the same values,
		// not merely close ones.
		bool operator==( Snapshot const & p_other )const
		{
			return m_arrayTops == p_other.m_arrayTops && m_arraySizes == p_other.m_arraySizes && m_eMode == p_other.m_eMode;
		}
	};

	//! Reaches the function table to record what the public operations call.
	class RecordingPipeline : public TPipeline
	{
	public:
		// Static because the recorders have no object to write to. The list outlives the test, so
		// a user clears it before recording.
		static std::vector< std::string > & Calls()
		{
			static std::vector< std::string > s_calls;
			return s_calls;
		}

		static std::vector< float > & LastMatrix()
		{
			static std::vector< float > s_matrix;
			return s_matrix;
		}

		// The table is static and belongs to the pipeline class, so each Install() needs a
		// Restore() before other code uses the pipeline; otherwise the recorders stay in place for
		// later tests.
		static void Install()
		{
			sm_pfnApplyModelView = []() { Calls().push_back( "ModelView" ); };
			sm_pfnApplyModelNormal = []() { Calls().push_back( "ModelNormal" ); };
			sm_pfnApplyProjectionModelView = []() { Calls().push_back( "ProjectionModelView" ); };
			// Copies the 16 floats during the call, so nothing depends on how long the caller's
			// matrix lives. It returns true so that the public operation sees success, yet leaves
			// the stack alone.
			sm_pfnMultMatrixPtr = []( float const * p_pMatrix )
			{
				Calls().push_back( "MultMatrixPtr" );
				LastMatrix().assign( p_pMatrix, p_pMatrix + 16 );
				return true;
			};
		}

		// Puts back the base class's own functions by name rather than saved values. An entry
		// added to Install() must be added here too.
		static void Restore()
		{
			sm_pfnApplyModelView = &TPipeline::_applyModelView;
			sm_pfnApplyModelNormal = &TPipeline::_applyModelNormal;
			sm_pfnApplyProjectionModelView = &TPipeline::_applyProjectionModelView;
			sm_pfnMultMatrixPtr = &TPipeline::_multMatrixPtr;
		}
	};

	//! A back-end's pipeline object.
	class BackendPipeline : public TPipeline
	{
	};
}

// The fixture bears the same name as the engine class, which is why the tests reach the engine
// through the alias TPipeline.
class Pipeline : public ::testing::Test
{
protected:
	void SetUp()override
	{
		// The flag goes on before the reset, because with it off the stack operations refuse to
		// work.
		ShaderFlag::Set( true );
		ResetSoftware();
	}

	void TearDown()override
	{
		// A test may end with the flag off, so it is switched on again for the reset and only then
		// left off for whatever runs next.
		ShaderFlag::Set( true );
		ResetSoftware();
		ShaderFlag::Set( false );
	}
};

TEST_F( Pipeline, EveryCaseMatchesGlm )
{
	for ( Case const & l_case : All() )
	{
		SCOPED_TRACE( l_case.m_strName );
		// Each case starts from fresh stacks, so a failure in one does not spoil those after it.
		ResetSoftware();
		EXPECT_TRUE( RunSoftware( l_case ) );
		GlmStacks l_glm;
		// Runs on a new GlmStacks for the same reason; both sides therefore start at identity.
		l_glm.Run( l_case );

		for ( TPipeline::eMATRIX_MODE l_eMode : ComparedModes )
		{
			SCOPED_TRACE( "mode " + std::to_string( int( l_eMode ) ) );
			ExpectNear( Floats( TPipeline::GetMatrix( l_eMode ) ), Floats( l_glm.Top( l_eMode ) ) );
		}
	}
}

// The products work in place on the top; the top itself as the factor must still be read whole first.
TEST_F( Pipeline, TheTopMultipliedByItselfMatchesGlm )
{
	std::vector< std::pair< char const *, std::function< bool() > > > const l_calls
	{
		{ "matrix", [](){ return TPipeline::MultMatrix( TPipeline::GetMatrix( TPipeline::eModelView ) ); } },
		{ "floats", [](){ return TPipeline::MultMatrix( TPipeline::GetMatrix( TPipeline::eModelView ).const_ptr() ); } },
	};
	Case const l_setup{ "setup", { Mode( 1 ), Translate( 1.5f, -2, 0.5f ), Rotate( 0.3f, 1, -0.2f, 40 ), Mult( MatrixC ) } };

	for ( auto const & l_call : l_calls )
	{
		SCOPED_TRACE( l_call.first );
		ResetSoftware();
		ASSERT_TRUE( RunSoftware( l_setup ) );
		GlmStacks l_glm;
		l_glm.Run( l_setup );
		// The reference product goes into a separate matrix, so it cannot suffer from the overlap
		// between factor and result that this test provokes in the pipeline.
		glm::mat4 const l_expected = l_glm.Top( 1 ) * l_glm.Top( 1 );

		EXPECT_TRUE( l_call.second() );
		ExpectNear( Floats( TPipeline::GetMatrix( TPipeline::eModelView ) ), Floats( l_expected ) );
	}
}

// Pushes past the stacks' first storage in two modes in turn; every level then pops back to GLM's.
TEST_F( Pipeline, DeepStacksInTwoModesMatchGlmAtEveryLevel )
{
	// Each of the two stacks grows from 1 to 71 matrices: the bottom one plus one push per level.
	int const l_iLevels = 70;
	Case l_case{ "deep", { Mode( 1 ), Translate( 0.5f, 0, -1 ) } };

	for ( int i = 0; i < l_iLevels; ++i )
	{
		float const l_f = float( i );
		// One level pushes on model-view, alters it, switches to the first texture stack, pushes
		// and alters that, then returns to model-view for a last product. Ending in mode 1
		// matters, since the next level's Push() acts on the current mode. That last product also
		// shows whether model-view's top is still found after the other stack has grown.
		l_case.m_arraySteps.insert( l_case.m_arraySteps.end(), { Push(), Translate( 0.1f * l_f, -0.05f * l_f, 0.02f ), Rotate( 0.2f, 1, 0.1f, 5 + l_f ), Mode( 2 ), Push(), Scale( 1.01f, 0.99f, 1 ), Translate( 0.01f, l_f * 0.001f, 0 ), Mode( 1 ), Mult( MatrixB ) } );
	}

	ASSERT_TRUE( RunSoftware( l_case ) );
	GlmStacks l_glm;
	l_glm.Run( l_case );

	// Goes from level 70 down to 0 and checks before it pops, so at level 70 the size is 71 and at
	// level 0 it is 1. The final pass pops the bottom matrices, which must stay.
	for ( int l_iLevel = l_iLevels; l_iLevel >= 0; --l_iLevel )
	{
		SCOPED_TRACE( "level " + std::to_string( l_iLevel ) );
		EXPECT_EQ( TPipeline::GetStackSize( TPipeline::eModelView ), std::size_t( l_iLevel + 1 ) );
		EXPECT_EQ( TPipeline::GetStackSize( TPipeline::eTexture0 ), std::size_t( l_iLevel + 1 ) );
		// Products of up to 70 matrices: the error grows with the depth.
		ExpectNear( Floats( TPipeline::GetMatrix( TPipeline::eModelView ) ), Floats( l_glm.Top( 1 ) ), 2e-4f );
		ExpectNear( Floats( TPipeline::GetMatrix( TPipeline::eTexture0 ) ), Floats( l_glm.Top( 2 ) ), 2e-4f );

		// Each level is popped in the mode that did not act last, then in the other.
		Case const l_pop{ "pop", { Mode( 2 ), Pop(), Mode( 1 ), Pop() } };
		// Relies on RunSoftware() carrying on from the present stacks; a reset in there would lose
		// the levels still to be checked.
		ASSERT_TRUE( RunSoftware( l_pop ) );
		l_glm.Run( l_pop );
	}

	// After the last pops the bottom matrices are still the ones the operations work on.
	EXPECT_TRUE( TPipeline::Translate( TPipeline::Point3( 1.0f, 0.0f, 0.0f ) ) );
	// Float 12 is the x translation in column-major order. The bottom matrix holds the 0.5 of the
	// first step and nothing else on x, so adding 1 gives 1.5.
	EXPECT_FLOAT_EQ( TPipeline::GetMatrix( TPipeline::eModelView ).const_ptr()[12], 1.5f );
}

TEST_F( Pipeline, MatricesAreStoredAsOpenGlStoresThem )
{
	struct Layout
	{
		char const * m_name;
		// Runs right after a reset, in model-view mode, so an entry for another stack has to
		// select its mode itself.
		std::function< void() > m_calls;
		TPipeline::eMATRIX_MODE m_eMode;
		std::vector< float > m_expected;
	};
	// Expected values are listed column by column. Ortho: 2 / (1 - 0) = 2 and -(1 + 0) / (1 - 0) =
	// -1. Perspective at 90 degrees, near 1, far 3: 1 / tan 45 = 1, (3 + 1) / (1 - 3) = -2 and 2 *
	// 3 * 1 / (1 - 3) = -3. Frustum: 2 * 1 / (3 + 1) = 0.5, and the off-centre term (3 - 1) / (3 +
	// 1) = 0.5 lands in the third column.
	std::vector< Layout > const l_layouts
	{
		{ "translate", [](){ TPipeline::Translate( TPipeline::Point3( 1.0f, 2.0f, 3.0f ) ); }, TPipeline::eModelView,
			{ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1 } },
		{ "ortho overlay", [](){ TPipeline::MatrixMode( TPipeline::eProjection ); TPipeline::Ortho( 0, 1, 0, 1, -1, 1 ); }, TPipeline::eProjection,
			{ 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1 } },
		{ "perspective 90", [](){ TPipeline::MatrixMode( TPipeline::eProjection ); TPipeline::Perspective( 90, 1, 1, 3 ); }, TPipeline::eProjection,
			{ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0 } },
		{ "frustum", [](){ TPipeline::MatrixMode( TPipeline::eProjection ); TPipeline::Frustum( -1, 3, -2, 2, 1, 3 ); }, TPipeline::eProjection,
			{ 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0.5f, 0, -2, -1, 0, 0, -3, 0 } },
		// Translation then scale: the scale must not reach the translation.
		{ "translate then scale", [](){ TPipeline::Translate( TPipeline::Point3( 1.0f, 2.0f, 3.0f ) ); TPipeline::Scale( TPipeline::Point3( 2.0f, 3.0f, 4.0f ) ); }, TPipeline::eModelView,
			{ 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1 } },
	};

	for ( Layout const & l_layout : l_layouts )
	{
		SCOPED_TRACE( l_layout.m_name );
		ResetSoftware();
		l_layout.m_calls();
		ExpectNear( Floats( TPipeline::GetMatrix( l_layout.m_eMode ) ), l_layout.m_expected, 1e-6f );
	}
}

TEST_F( Pipeline, RotateMultipliesByTheQuaternionRotationMatrix )
{
	// One rotation is built from axis and angle, the other straight from four components of 0.5 in
	// size, whose squares add up to 1, so it is a unit quaternion.
	for ( Trivet::Math::Quaternion const & l_rotation : { Trivet::Math::Quaternion( TPipeline::Point3( 0.2f, 1.0f, -0.4f ), Trivet::Math::Angle::FromDegrees( 140 ) ), Trivet::Math::Quaternion( 0.5f, 0.5f, -0.5f, 0.5f ) } )
	{
		ResetSoftware();
		TPipeline::matrix_type l_expected;
		l_rotation.ToRotationMatrix( l_expected );
		ASSERT_TRUE( TPipeline::Rotate( l_rotation ) );
		// Exact comparison is possible here: the top was identity, and multiplying by ones and
		// zeros brings in no rounding.
		EXPECT_EQ( Floats( TPipeline::GetMatrix( TPipeline::eModelView ) ), Floats( l_expected ) );

		// Combined with the top, not written over it.
		ASSERT_TRUE( TPipeline::Rotate( l_rotation ) );
		glm::mat4 const l_once = glm::make_mat4( l_expected.const_ptr() );
		ExpectNear( Floats( TPipeline::GetMatrix( TPipeline::eModelView ) ), Floats( l_once * l_once ), 1e-6f );
	}
}

TEST_F( Pipeline, ProjectAndUnProjectMatchGlmAndRoundTrip )
{
	TPipeline::MatrixMode( TPipeline::eProjection );
	TPipeline::Perspective( 50, 1.25f, 0.5f, 200 );
	TPipeline::MatrixMode( TPipeline::eModelView );
	TPipeline::Translate( TPipeline::Point3( 0.3f, -0.2f, -12.0f ) );
	TPipeline::Rotate( Trivet::Math::Quaternion( TPipeline::Point3( 1.0f, 2.0f, 0.5f ), Trivet::Math::Angle::FromDegrees( 25 ) ) );
	// GLM gets the pipeline's own matrices, so a failure below points at the projection arithmetic
	// and not at how the matrices were built.
	glm::mat4 const l_projection = glm::make_mat4( TPipeline::GetMatrix( TPipeline::eProjection ).const_ptr() );
	glm::mat4 const l_modelView = glm::make_mat4( TPipeline::GetMatrix( TPipeline::eModelView ).const_ptr() );
	TPipeline::Point4 const l_viewport( 10.0f, 20.0f, 640.0f, 480.0f );
	glm::vec4 const l_glmViewport( 10.0f, 20.0f, 640.0f, 480.0f );

	for ( glm::vec3 const & l_object : { glm::vec3( 0, 0, 0 ), glm::vec3( 1.5f, -2, 3 ), glm::vec3( -4, 0.5f, -6 ) } )
	{
		TPipeline::Point3 l_window;
		ASSERT_TRUE( TPipeline::Project( TPipeline::Point3( l_object.x, l_object.y, l_object.z ), l_viewport, l_window ) );
		glm::vec3 const l_expected = glm::project( l_object, l_modelView, l_projection, l_glmViewport );
		ExpectNear( { l_window[0], l_window[1], l_window[2] }, { l_expected.x, l_expected.y, l_expected.z }, 1e-5f );
	}

	// Window depth 0 lies on the near plane and 1 on the far plane. The points are integers
	// because UnProject() takes a Point3i.
	for ( glm::ivec3 const & l_window : { glm::ivec3( 330, 260, 0 ), glm::ivec3( 15, 470, 1 ), glm::ivec3( 600, 30, 0 ), glm::ivec3( 330, 260, 1 ) } )
	{
		SCOPED_TRACE( std::to_string( l_window.x ) + " " + std::to_string( l_window.y ) + " " + std::to_string( l_window.z ) );
		TPipeline::Point3 l_object;
		ASSERT_TRUE( TPipeline::UnProject( TPipeline::Point3i( l_window.x, l_window.y, l_window.z ), l_viewport, l_object ) );
		glm::vec3 const l_expected = glm::unProject( glm::vec3( l_window ), l_modelView, l_projection, l_glmViewport );
		// The tolerance is wider than for Project(): at depth 1 the result lies on the far plane,
		// 200 units out, where float errors grow.
		ExpectNear( { l_object[0], l_object[1], l_object[2] }, { l_expected.x, l_expected.y, l_expected.z }, 1e-3f );

		TPipeline::Point3 l_back;
		// Projects the point just found, so the two functions are also checked against each other
		// and not just against GLM.
		ASSERT_TRUE( TPipeline::Project( l_object, l_viewport, l_back ) );
		EXPECT_NEAR( l_back[0], float( l_window.x ), 1e-2f );
		EXPECT_NEAR( l_back[1], float( l_window.y ), 1e-2f );
		EXPECT_NEAR( l_back[2], float( l_window.z ), 1e-4f );
	}
}

TEST_F( Pipeline, WithoutShadersEveryFunctionButMatrixModeIsANoOp )
{
	// Gives model-view a translation and a second level first, so that a LoadIdentity() or
	// PopMatrix() that still acted would show in the snapshot.
	TPipeline::Translate( TPipeline::Point3( 1.0f, 2.0f, 3.0f ) );
	TPipeline::PushMatrix();
	ShaderFlag::Set( false );
	Snapshot const l_before = Snapshot::Take();
	// Recognisable values: if Project() or UnProject() wrote its output despite returning false,
	// the comparison in the loop would catch it.
	TPipeline::Point3 l_out( 7.0f, 8.0f, 9.0f );
	TPipeline::Point4 const l_viewport( 0.0f, 0.0f, 64.0f, 64.0f );
	std::vector< std::pair< char const *, std::function< bool() > > > const l_calls
	{
		{ "LoadIdentity", [](){ return TPipeline::LoadIdentity(); } },
		{ "PushMatrix", [](){ return TPipeline::PushMatrix(); } },
		{ "PopMatrix", [](){ return TPipeline::PopMatrix(); } },
		{ "Translate", [](){ return TPipeline::Translate( TPipeline::Point3( 1.0f, 1.0f, 1.0f ) ); } },
		{ "Rotate", [](){ return TPipeline::Rotate( Trivet::Math::Quaternion( TPipeline::Point3( 0.0f, 0.0f, 1.0f ), Trivet::Math::Angle::FromDegrees( 30 ) ) ); } },
		{ "Scale", [](){ return TPipeline::Scale( TPipeline::Point3( 2.0f, 2.0f, 2.0f ) ); } },
		{ "MultMatrix matrix", [](){ return TPipeline::MultMatrix( TPipeline::matrix_type( 2.0f ) ); } },
		{ "MultMatrix floats", [](){ return TPipeline::MultMatrix( MatrixA.data() ); } },
		{ "Perspective", [](){ return TPipeline::Perspective( 45, 1, 1, 10 ); } },
		{ "Frustum", [](){ return TPipeline::Frustum( -1, 1, -1, 1, 1, 10 ); } },
		{ "Ortho", [](){ return TPipeline::Ortho( 0, 1, 0, 1, -1, 1 ); } },
		{ "PickMatrix", [](){ return TPipeline::PickMatrix( 5, 5, 2, 2, TPipeline::Point4i( 0, 0, 64, 64 ) ); } },
		{ "Project", [&](){ return TPipeline::Project( TPipeline::Point3( 1.0f, 1.0f, 1.0f ), l_viewport, l_out ); } },
		{ "UnProject", [&](){ return TPipeline::UnProject( TPipeline::Point3i( 3, 4, 1 ), l_viewport, l_out ); } },
	};

	for ( auto const & l_call : l_calls )
	{
		SCOPED_TRACE( l_call.first );
		EXPECT_FALSE( l_call.second() );
		// Checked after each call and not once at the end, so a push and a pop that both acted
		// cannot cancel out.
		EXPECT_TRUE( Snapshot::Take() == l_before );
		EXPECT_EQ( l_out, TPipeline::Point3( 7.0f, 8.0f, 9.0f ) );
	}

	// The mode still changes, and the result says the stacks are not in use.
	EXPECT_FALSE( TPipeline::MatrixMode( TPipeline::eTexture2 ) );
	// This check comes after the loop because the mode is part of the snapshot; changing it
	// earlier would make each comparison fail.
	EXPECT_EQ( TPipeline::GetCurrentMode(), TPipeline::eTexture2 );
}

TEST_F( Pipeline, PopOfTheLastMatrixKeepsIt )
{
	TPipeline::Translate( TPipeline::Point3( 1.0f, 2.0f, 3.0f ) );
	std::vector< float > const l_before = Floats( TPipeline::GetMatrix( TPipeline::eModelView ) );
	ASSERT_EQ( TPipeline::GetStackSize( TPipeline::eModelView ), 1u );

	// Popping the last matrix counts as success although nothing is removed; false is not used for
	// this case.
	EXPECT_TRUE( TPipeline::PopMatrix() );
	EXPECT_TRUE( TPipeline::PopMatrix() );
	EXPECT_EQ( TPipeline::GetStackSize( TPipeline::eModelView ), 1u );
	EXPECT_EQ( Floats( TPipeline::GetMatrix( TPipeline::eModelView ) ), l_before );

	// The kept matrix is still the one the next operations work on.
	EXPECT_TRUE( TPipeline::Translate( TPipeline::Point3( 1.0f, 0.0f, 0.0f ) ) );
	// The kept translation of 1 on x plus the new 1 gives 2. A matrix replaced by identity would
	// give 1.
	EXPECT_FLOAT_EQ( TPipeline::GetMatrix( TPipeline::eModelView ).const_ptr()[12], 2.0f );
}

TEST_F( Pipeline, DegenerateArgumentsAreRefused )
{
	TPipeline::Point3 l_out( 7.0f, 8.0f, 9.0f );
	// An entry returns the result of the refused call. The singular one first scales y by 0, so
	// the combined matrix has no inverse; it thereby changes the top itself.
	std::vector< std::pair< char const *, std::function< bool() > > > const l_calls
	{
		{ "Perspective aspect 0", [](){ return TPipeline::Perspective( 45, 0, 1, 10 ); } },
		{ "Perspective near = far", [](){ return TPipeline::Perspective( 45, 1, 5, 5 ); } },
		{ "Perspective fovy 0", [](){ return TPipeline::Perspective( 0, 1, 1, 10 ); } },
		{ "Frustum left = right", [](){ return TPipeline::Frustum( 1, 1, -1, 1, 1, 10 ); } },
		{ "Frustum bottom = top", [](){ return TPipeline::Frustum( -1, 1, 2, 2, 1, 10 ); } },
		{ "Frustum near = far", [](){ return TPipeline::Frustum( -1, 1, -1, 1, 3, 3 ); } },
		{ "Frustum near 0", [](){ return TPipeline::Frustum( -1, 1, -1, 1, 0, 10 ); } },
		{ "Ortho left = right", [](){ return TPipeline::Ortho( 2, 2, 0, 1, -1, 1 ); } },
		{ "Ortho bottom = top", [](){ return TPipeline::Ortho( 0, 1, 3, 3, -1, 1 ); } },
		{ "Ortho near = far", [](){ return TPipeline::Ortho( 0, 1, 0, 1, 1, 1 ); } },
		{ "PickMatrix width 0", [](){ return TPipeline::PickMatrix( 5, 5, 0, 2, TPipeline::Point4i( 0, 0, 64, 64 ) ); } },
		{ "PickMatrix height 0", [](){ return TPipeline::PickMatrix( 5, 5, 2, 0, TPipeline::Point4i( 0, 0, 64, 64 ) ); } },
		{ "PickMatrix negative width", [](){ return TPipeline::PickMatrix( 5, 5, -2, 2, TPipeline::Point4i( 0, 0, 64, 64 ) ); } },
		{ "MultMatrix null", [](){ return TPipeline::MultMatrix( static_cast< float const * >( nullptr ) ); } },
		{ "UnProject viewport width 0", [&](){ return TPipeline::UnProject( TPipeline::Point3i( 3, 4, 1 ), TPipeline::Point4( 0.0f, 0.0f, 0.0f, 64.0f ), l_out ); } },
		{ "UnProject singular matrix", [&](){ TPipeline::Scale( TPipeline::Point3( 1.0f, 0.0f, 1.0f ) ); return TPipeline::UnProject( TPipeline::Point3i( 3, 4, 1 ), TPipeline::Point4( 0.0f, 0.0f, 64.0f, 64.0f ), l_out ); } },
	};

	for ( auto const & l_call : l_calls )
	{
		SCOPED_TRACE( l_call.first );

		// Each call runs with projection and with model-view current, so the singular scale lands
		// once in each of the two matrices that UnProject() combines.
		for ( TPipeline::eMATRIX_MODE l_eMode : { TPipeline::eProjection, TPipeline::eModelView } )
		{
			// The reset stands inside the inner loop because the singular entry leaves a flattened
			// matrix behind.
			ResetSoftware();
			TPipeline::MatrixMode( l_eMode );
			TPipeline::Translate( TPipeline::Point3( 1.0f, 2.0f, 3.0f ) );
			std::vector< float > const l_before = Floats( TPipeline::GetMatrix( l_eMode ) );
			// The entry is recognised by the word "singular" in its name, so renaming it would
			// turn on the unchanged-matrix check, which it cannot pass.
			bool const l_bSingular = std::string( l_call.first ).find( "singular" ) != std::string::npos;

			EXPECT_FALSE( l_call.second() );

			if ( !l_bSingular )
			{
				EXPECT_EQ( Floats( TPipeline::GetMatrix( l_eMode ) ), l_before );
			}

			EXPECT_EQ( l_out, TPipeline::Point3( 7.0f, 8.0f, 9.0f ) );
		}
	}
}

TEST_F( Pipeline, UnknownMatrixModeIsRefused )
{
	TPipeline::MatrixMode( TPipeline::eTexture1 );

	// One value lies below the valid modes and two above, so both ends of the range check are
	// covered.
	for ( int l_iMode : { -1, 6, 1000 } )
	{
		SCOPED_TRACE( l_iMode );
		EXPECT_FALSE( TPipeline::MatrixMode( TPipeline::eMATRIX_MODE( l_iMode ) ) );
		EXPECT_EQ( TPipeline::GetCurrentMode(), TPipeline::eTexture1 );
		// Size 0 marks an unknown mode; a valid stack holds at least its bottom matrix and so
		// reports 1 or more.
		EXPECT_EQ( TPipeline::GetStackSize( TPipeline::eMATRIX_MODE( l_iMode ) ), 0u );
	}

	// Still usable.
	EXPECT_TRUE( TPipeline::Translate( TPipeline::Point3( 1.0f, 0.0f, 0.0f ) ) );
	// The translation must land on the first mode set, which shows that the refused values did not
	// redirect later operations.
	EXPECT_FLOAT_EQ( TPipeline::GetMatrix( TPipeline::eTexture1 ).const_ptr()[12], 1.0f );
}

TEST_F( Pipeline, PublicOperationsGoThroughTheTable )
{
	RecordingPipeline::Calls().clear();
	// Nothing is asserted until Restore() has run: an ASSERT that failed in between would leave
	// the test early with the recorders still in the table.
	RecordingPipeline::Install();
	TPipeline::ApplyMatrices();
	bool const l_bPicked = TPipeline::PickMatrix( 10, 20, 4, 8, TPipeline::Point4i( 2, 4, 100, 80 ) );
	RecordingPipeline::Restore();

	// Compares the whole list, so order and number of calls count: ApplyMatrices() makes the first
	// three and PickMatrix() the last. The matrix it passes has scales 100 / 4 = 25 and 80 / 8 =
	// 10, and translations 84 / 4 = 21 and 48 / 8 = 6.
	EXPECT_EQ( RecordingPipeline::Calls(), ( std::vector< std::string >{ "ModelView", "ModelNormal", "ProjectionModelView", "MultMatrixPtr" } ) );
	EXPECT_TRUE( l_bPicked );
	// Pick region: scale viewport / size, translation (viewport + 2 (origin - centre)) / size.
	ExpectNear( RecordingPipeline::LastMatrix(), { 25, 0, 0, 0, 0, 10, 0, 0, 0, 0, 1, 0, ( 100.0f + 2.0f * ( 2.0f - 10.0f ) ) / 4.0f, ( 80.0f + 2.0f * ( 4.0f - 20.0f ) ) / 8.0f, 0, 1 }, 1e-6f );
	// The recording entry did not touch the stack.
	EXPECT_EQ( Floats( TPipeline::GetMatrix( TPipeline::eModelView ) ), Floats( TPipeline::Identity ) );
}

TEST_F( Pipeline, BackendObjectPushesIdentityAndPublishesItself )
{
	TPipeline::Translate( TPipeline::Point3( 4.0f, 5.0f, 6.0f ) );
	{
		// Construction pushes an identity on each stack and leaves what was there underneath,
		// hence the size of 2 in the loop below.
		BackendPipeline l_pipeline;
		EXPECT_EQ( TPipeline::GetSingletonPtr(), &l_pipeline );

		for ( int l_iMode = 0; l_iMode < TPipeline::MatrixModeCount; ++l_iMode )
		{
			EXPECT_EQ( TPipeline::GetStackSize( TPipeline::eMATRIX_MODE( l_iMode ) ), 2u );
		}

		EXPECT_EQ( Floats( TPipeline::GetMatrix( TPipeline::eModelView ) ), Floats( TPipeline::Identity ) );
		TPipeline::PopMatrix();
		// The pop uncovers the translation made before the object existed, so the constructor did
		// not overwrite it.
		EXPECT_FLOAT_EQ( TPipeline::GetMatrix( TPipeline::eModelView ).const_ptr()[12], 4.0f );
	}
	// The inner block has ended and destroyed the object; the published pointer must not outlive
	// it.
	EXPECT_EQ( TPipeline::GetSingletonPtr(), nullptr );
}

TEST_F( Pipeline, DestroyingAnOlderObjectKeepsThePublishedOne )
{
	std::unique_ptr< BackendPipeline > l_pOlder = std::make_unique< BackendPipeline >();
	std::unique_ptr< BackendPipeline > l_pNewer = std::make_unique< BackendPipeline >();
	EXPECT_EQ( TPipeline::GetSingletonPtr(), l_pNewer.get() );

	l_pOlder.reset();
	// The destructor may clear the pointer only if it still names the object being destroyed.
	// Clearing it regardless would lose the newer one here.
	EXPECT_EQ( TPipeline::GetSingletonPtr(), l_pNewer.get() );
	l_pNewer.reset();
	EXPECT_EQ( TPipeline::GetSingletonPtr(), nullptr );
}
