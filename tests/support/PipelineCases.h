/*
 * Holds matrix call sequences as data and replays them on the software pipeline, so that the
 * resulting matrices can be compared with another implementation of the same calls. Small builder
 * functions pack arguments into a Step, All lists the named cases, and RunSoftware turns each Step
 * back into a Pipeline call. The stacks outlive a case, so ResetSoftware has to run between cases;
 * Near then compares single matrix elements. A new Op needs a builder, a branch in RunSoftware and
 * support in each oracle.
 */
#pragma once

#include "Trivet3D/render_system/Pipeline.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include "trivetutils/Angle.h"
#include "trivetutils/Quaternion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace TrivetTest
{
	//! Switches the software matrix functions on and off, through the render system's flag.
	class ShaderFlag : public Trivet3D::RenderSystem
	{
	public:
		// Inherits to reach the flag, which is static: the value stays after the caller returns
		// and affects whatever runs next until it is set again.
		static void Set( bool p_bValue ) { sm_useShaders = p_bValue; }
	};

	//! One table of matrix call sequences, run through the software pipeline and through each oracle
	//! (GLM in the core tests, Mesa's fixed-function stacks in the GL tests).
	namespace PipelineCases
	{
		enum class Op
		{
			Mode,
			Identity,
			Push,
			Pop,
			Translate,
			Scale,
			//! Axis x, y, z and an angle in degrees: the quaternion of that rotation.
			Rotate,
			Mult,
			//! fovy in degrees, aspect, near, far.
			Perspective,
			Frustum,
			Ortho,
			//! x, y, width, height, then the viewport's four ints.
			Pick,
		};

		// Arguments sit in the order the builder took them, and unused places are zero: Translate(
		// 1, 2, 3 ) stores 1, 2, 3 and thirteen zeros.
		struct Step
		{
			Op m_eOp;
			std::array< float, 16 > m_values;
		};

		struct Case
		{
			std::string m_strName;
			std::vector< Step > m_arraySteps;
		};

		// The mode is stored as a float and cast back in RunSoftware, which is exact for small
		// integers.
		inline Step Mode( int p_iMode ) { return { Op::Mode, { float( p_iMode ) } }; }
		inline Step Identity() { return { Op::Identity, {} }; }
		inline Step Push() { return { Op::Push, {} }; }
		inline Step Pop() { return { Op::Pop, {} }; }
		inline Step Translate( float x, float y, float z ) { return { Op::Translate, { x, y, z } }; }
		inline Step Scale( float x, float y, float z ) { return { Op::Scale, { x, y, z } }; }
		inline Step Rotate( float x, float y, float z, float p_fDegrees ) { return { Op::Rotate, { x, y, z, p_fDegrees } }; }
		inline Step Mult( std::array< float, 16 > const & p_matrix ) { return { Op::Mult, p_matrix }; }
		inline Step Perspective( float p_fFovY, float p_fAspect, float p_fNear, float p_fFar ) { return { Op::Perspective, { p_fFovY, p_fAspect, p_fNear, p_fFar } }; }
		inline Step Frustum( float l, float r, float b, float t, float n, float f ) { return { Op::Frustum, { l, r, b, t, n, f } }; }
		inline Step Ortho( float l, float r, float b, float t, float n, float f ) { return { Op::Ortho, { l, r, b, t, n, f } }; }
		// The viewport's ints travel as floats too, which is exact up to 2^24.
		inline Step Pick( float x, float y, float w, float h, int vx, int vy, int vw, int vh ) { return { Op::Pick, { x, y, w, h, float( vx ), float( vy ), float( vw ), float( vh ) } }; }

		// Non-symmetric matrices, 16 floats in OpenGL's order, so that multiplying on the wrong side shows.
		inline std::array< float, 16 > const MatrixA{ 1.0f, 0.5f, 0.0f, 0.0f, -0.25f, 2.0f, 0.1f, 0.0f, 0.3f, 0.0f, 1.5f, 0.0f, 2.0f, -1.0f, 0.5f, 1.0f };
		inline std::array< float, 16 > const MatrixB{ 0.8f, 0.1f, -0.2f, 0.0f, 0.3f, 0.9f, 0.4f, 0.0f, -0.1f, 0.2f, 1.1f, 0.0f, -1.0f, 3.0f, 2.0f, 1.0f };
		// Its fourth and eighth values, 4 and 0.5, are not zero, so code that assumes a last row
		// of 0, 0, 0, 1 gives a wrong product.
		inline std::array< float, 16 > const MatrixC{ 1.0f, 2.0f, 3.0f, 4.0f, 0.0f, 1.0f, 0.0f, 0.5f, 2.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f };

		//! Each case starts from every stack holding one identity matrix.
		inline std::vector< Case > const & All()
		{
			// Built on the first call and shared afterwards. Each case leaves mode 1 current,
			// whichever modes it used. CameraView ends with two pushes not undone and
			// PopOfBottomKeepsIt pops without a push, so a case need not leave the stacks as it
			// found them.
			static std::vector< Case > const s_cases
			{
				{ "TranslateScaleTranslate", { Mode( 1 ), Identity(), Translate( 1, 2, 3 ), Scale( 2, 0.5f, 4 ), Translate( -3, 1, 0.25f ) } },
				{ "RotateThenTranslate", { Mode( 1 ), Identity(), Rotate( 0, 0, 1, 30 ), Translate( 1, 0, 0 ) } },
				{ "TranslateRotateScale", { Mode( 1 ), Identity(), Translate( 0.5f, -1, 2 ), Rotate( 1, 1, 0, 75 ), Rotate( 0, 1, 0, -40 ), Scale( 1, 1, -1 ) } },
				{ "MultChain", { Mode( 1 ), Identity(), Translate( 5, -2, 1 ), Mult( MatrixA ), Scale( 1, 2, 3 ), Mult( MatrixB ) } },
				{ "MultGeneral", { Mode( 1 ), Identity(), Mult( MatrixC ), Mult( MatrixA ) } },
				{ "PushPopKeepsOuter", { Mode( 1 ), Identity(), Translate( 1, 2, 3 ), Push(), Rotate( 0, 1, 0, 50 ), Mult( MatrixA ), Pop(), Scale( 2, 2, 2 ) } },
				{ "PopOfBottomKeepsIt", { Mode( 1 ), Identity(), Translate( 1, 2, 3 ), Pop(), Scale( 1, 2, 1 ) } },
				{ "PerspectiveView", { Mode( 0 ), Identity(), Perspective( 45, 800.0f / 600.0f, 0.1f, 2000 ), Mode( 1 ) } },
				{ "PerspectiveSquare", { Mode( 0 ), Identity(), Perspective( 90, 1, 1, 3 ), Mode( 1 ) } },
				{ "PerspectiveThenTranslate", { Mode( 0 ), Identity(), Perspective( 60, 1.6f, 0.5f, 100 ), Translate( 0, 0, -5 ), Mode( 1 ) } },
				{ "FrustumAsymmetric", { Mode( 0 ), Identity(), Frustum( -1, 2, -0.5f, 1.5f, 0.5f, 50 ), Mode( 1 ) } },
				{ "FrustumOnModelView", { Mode( 1 ), Identity(), Translate( 1, 1, 1 ), Frustum( -1, 1, -1, 1, 1, 10 ) } },
				{ "OrthoOverlay", { Mode( 0 ), Identity(), Ortho( 0, 1, 0, 1, -1, 1 ), Mode( 1 ) } },
				{ "Ortho2D", { Mode( 0 ), Identity(), Ortho( -2, 2, -2, 2, -2000, 2000 ), Mode( 1 ) } },
				{ "OverlayPushPop", { Mode( 0 ), Identity(), Perspective( 45, 1.25f, 0.1f, 100 ), Push(), Identity(), Ortho( 0, 1, 0, 1, -1, 1 ), Mode( 1 ), Identity(), Translate( 0.2f, 0.3f, 0 ), Mode( 0 ), Pop(), Mode( 1 ) } },
				{ "PickCentre", { Mode( 0 ), Identity(), Pick( 32, 24, 4, 4, 0, 0, 64, 48 ), Perspective( 60, 4.0f / 3.0f, 1, 100 ), Mode( 1 ) } },
				{ "PickOffset", { Mode( 0 ), Identity(), Pick( 10.5f, 100, 3, 5, 5, 7, 200, 150 ), Ortho( -2, 2, -1.5f, 1.5f, -10, 10 ), Mode( 1 ) } },
				{ "CameraView", { Mode( 0 ), Identity(), Perspective( 45, 1.5f, 0.1f, 500 ), Mode( 1 ), Identity(), Push(), Rotate( 0.2f, 1, 0.1f, 35 ), Translate( -4, 2, 10 ), Push(), Translate( 1, 0, 0 ), Mult( MatrixB ) } },
				{ "TextureUnit0", { Mode( 2 ), Identity(), Translate( 0.5f, 0.25f, 0 ), Scale( 2, 2, 1 ), Rotate( 0, 0, 1, 90 ), Mode( 1 ) } },
			};
			return s_cases;
		}

		//! The quaternion the Rotate step stands for.
		inline Trivet::Math::Quaternion RotationOf( Step const & p_step )
		{
			// The axis is handed on as written, and ( 1, 1, 0 ) in TranslateRotateScale is not of
			// unit length. An oracle has to start from the same axis and degrees to match.
			return Trivet::Math::Quaternion( Trivet::Math::Point< float, 3 >( p_step.m_values[0], p_step.m_values[1], p_step.m_values[2] ), Trivet::Math::Angle::FromDegrees( p_step.m_values[3] ) );
		}

		//! Every software stack back to one identity matrix, the model-view mode current.
		inline void ResetSoftware()
		{
			using Trivet3D::Pipeline;

			// PopMatrix and LoadIdentity take no mode, so each mode is made current before its
			// stack is touched.
			for ( int l_iMode = Pipeline::MatrixModeCount - 1; l_iMode >= 0; --l_iMode )
			{
				Pipeline::MatrixMode( Pipeline::eMATRIX_MODE( l_iMode ) );

				// Stops at one matrix: the bottom one is kept and reset, not popped.
				while ( Pipeline::GetStackSize( Pipeline::eMATRIX_MODE( l_iMode ) ) > 1 )
				{
					Pipeline::PopMatrix();
				}

				// The bottom matrix may still hold an earlier case's product, so popping alone is
				// not enough.
				Pipeline::LoadIdentity();
			}

			Pipeline::MatrixMode( Pipeline::eModelView );
		}

		//! Runs the steps through the software pipeline (shaders on); false when a step reports failure.
		inline bool RunSoftware( Case const & p_case )
		{
			using Trivet3D::Pipeline;
			// Gathered with &=, which does not short-circuit: a failed step makes the result false
			// for good, but the steps after it still run.
			bool l_bResult = true;

			for ( Step const & l_step : p_case.m_arraySteps )
			{
				std::array< float, 16 > const & v = l_step.m_values;

				switch ( l_step.m_eOp )
				{
				case Op::Mode:
					l_bResult &= Pipeline::MatrixMode( Pipeline::eMATRIX_MODE( int( v[0] ) ) );
					break;
				case Op::Identity:
					l_bResult &= Pipeline::LoadIdentity();
					break;
				case Op::Push:
					l_bResult &= Pipeline::PushMatrix();
					break;
				case Op::Pop:
					l_bResult &= Pipeline::PopMatrix();
					break;
				case Op::Translate:
					l_bResult &= Pipeline::Translate( Pipeline::Point3( v[0], v[1], v[2] ) );
					break;
				case Op::Scale:
					l_bResult &= Pipeline::Scale( Pipeline::Point3( v[0], v[1], v[2] ) );
					break;
				case Op::Rotate:
					l_bResult &= Pipeline::Rotate( RotationOf( l_step ) );
					break;
				case Op::Mult:
					// The only step that needs all 16 values, and so the reason for the length of
					// m_values.
					l_bResult &= Pipeline::MultMatrix( v.data() );
					break;
				case Op::Perspective:
					l_bResult &= Pipeline::Perspective( v[0], v[1], v[2], v[3] );
					break;
				case Op::Frustum:
					l_bResult &= Pipeline::Frustum( v[0], v[1], v[2], v[3], v[4], v[5] );
					break;
				case Op::Ortho:
					l_bResult &= Pipeline::Ortho( v[0], v[1], v[2], v[3], v[4], v[5] );
					break;
				case Op::Pick:
					l_bResult &= Pipeline::PickMatrix( v[0], v[1], v[2], v[3], Pipeline::Point4i( int( v[4] ), int( v[5] ), int( v[6] ), int( v[7] ) ) );
					break;
				}
			}

			return l_bResult;
		}

		//! The modes whose matrices the cases compare.
		inline std::array< Trivet3D::Pipeline::eMATRIX_MODE, 3 > const ComparedModes{ Trivet3D::Pipeline::eProjection, Trivet3D::Pipeline::eModelView, Trivet3D::Pipeline::eTexture0 };

		//! Equal within a relative tolerance (absolute below 1).
		inline bool Near( float p_fLhs, float p_fRhs, float p_fTolerance = 2e-5f )
		{
			// The scale never falls below 1, so small values get an absolute tolerance. 2000 and
			// 2000.03 pass, as 0.03 is within 2e-5 * 2000.03, about 0.04; 0.001 and 0.00105 fail,
			// as 0.00005 is above 0.00002.
			float l_fScale = std::max( 1.0f, std::max( std::fabs( p_fLhs ), std::fabs( p_fRhs ) ) );
			// A NaN on either side makes this comparison false, so it never counts as near.
			return std::fabs( p_fLhs - p_fRhs ) <= p_fTolerance * l_fScale;
		}
	}
}
