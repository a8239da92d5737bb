/*
 * Keeps one matrix stack per mode in static storage and does in software what OpenGL's fixed
 * matrix functions do. Selecting a mode points sm_pfTop at that stack's top, and the operations
 * that follow multiply this top on the right, so the transform given last is the first to reach a
 * vertex. Matrices are 16 floats, column after column. The operations that edit a stack do nothing
 * and return false while RenderSystem::UseShaders() is false. Project and unproject work on double
 * copies of the model-view and projection matrices and leave the stacks alone.
 */
#include "Trivet3D/render_system/Pipeline.h"

#include "Trivet3D/render_system/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

using namespace Trivet::Math;

namespace Trivet3D
{
	namespace
	{
		// Guards the indexing of sm_matrix and sm_depth; it takes an int so that values cast from
		// outside the enumeration, negative ones included, can be tested.
		bool IsValidMode( int p_iMode )
		{
			return p_iMode >= 0 && p_iMode < Pipeline::MatrixModeCount;
		}

		//! p_result := p_lhs x p_rhs, 16 doubles each, column after column.
		void Multiply( double const * p_lhs, double const * p_rhs, double * p_result )
		{
			for ( int c = 0; c < 4; ++c )
			{
				for ( int r = 0; r < 4; ++r )
				{
					// Element (row r, column c) lies at c * 4 + r, so row 1 of column 3 is index
					// 13. p_result must not overlap an operand, since it is written while both are
					// still being read.
					p_result[c * 4 + r] = p_lhs[r] * p_rhs[c * 4] + p_lhs[4 + r] * p_rhs[c * 4 + 1] + p_lhs[8 + r] * p_rhs[c * 4 + 2] + p_lhs[12 + r] * p_rhs[c * 4 + 3];
				}
			}
		}

		//! p_result := p_matrix x p_vector.
		void Transform( double const * p_matrix, double const * p_vector, double * p_result )
		{
			for ( int r = 0; r < 4; ++r )
			{
				// p_vector is read again for every row, so p_result has to be a different array.
				p_result[r] = p_matrix[r] * p_vector[0] + p_matrix[4 + r] * p_vector[1] + p_matrix[8 + r] * p_vector[2] + p_matrix[12 + r] * p_vector[3];
			}
		}

		//! Gauss-Jordan elimination with partial pivoting; false, p_inverse unspecified, when singular.
		bool Invert( double const * p_matrix, double * p_inverse )
		{
			// Row-major working copy [row][column], augmented with the identity.
			double l_work[4][8];

			for ( int r = 0; r < 4; ++r )
			{
				for ( int c = 0; c < 4; ++c )
				{
					l_work[r][c] = p_matrix[c * 4 + r];
					l_work[r][4 + c] = r == c ? 1.0 : 0.0;
				}
			}

			for ( int c = 0; c < 4; ++c )
			{
				// The row with the largest absolute value in this column becomes the pivot, which
				// avoids dividing by a small number and keeps rounding errors down.
				int l_iPivot = c;

				for ( int r = c + 1; r < 4; ++r )
				{
					if ( std::fabs( l_work[r][c] ) > std::fabs( l_work[l_iPivot][c] ) )
					{
						l_iPivot = r;
					}
				}

				// The largest candidate being zero means that no row can supply a pivot. The test
				// is exact, so a nearly singular matrix still gets an inverse, with large values.
				if ( l_work[l_iPivot][c] == 0.0 )
				{
					return false;
				}

				if ( l_iPivot != c )
				{
					std::swap( l_work[l_iPivot], l_work[c] );
				}

				// Kept in a variable because the loop overwrites l_work[c][c] with 1 on its way
				// through the row.
				double l_dPivot = l_work[c][c];

				for ( int k = 0; k < 8; ++k )
				{
					l_work[c][k] /= l_dPivot;
				}

				// Clears the column in the rows above as well as below the pivot, so no back
				// substitution is needed: after the last column the left half is the identity and
				// the right half the inverse.
				for ( int r = 0; r < 4; ++r )
				{
					if ( r != c && l_work[r][c] != 0.0 )
					{
						double l_dFactor = l_work[r][c];

						for ( int k = 0; k < 8; ++k )
						{
							l_work[r][k] -= l_dFactor * l_work[c][k];
						}
					}
				}
			}

			for ( int r = 0; r < 4; ++r )
			{
				for ( int c = 0; c < 4; ++c )
				{
					p_inverse[c * 4 + r] = l_work[r][4 + c];
				}
			}

			return true;
		}

		void ToDoubles( float const * p_values, double * p_result )
		{
			std::copy_n( p_values, 16, p_result );
		}

		//! One column of a float matrix, four lanes computed at once.
		typedef float Column __attribute__( ( vector_size( 16 ) ) );

		inline Column LoadColumn( float const * p_pValues )
		{
			Column l_column;
			// A memory copy works at any address, whereas reading through a Column pointer would
			// require 16-byte alignment.
			std::memcpy( &l_column, p_pValues, sizeof( l_column ) );
			return l_column;
		}

		inline void StoreColumn( Column const & p_column, float * p_pValues )
		{
			std::memcpy( p_pValues, &p_column, sizeof( p_column ) );
		}

		//! Every lane set to the column's lane Lane.
		template< int Lane >
		inline Column Broadcast( Column const & p_column )
		{
			// The builtin accepts only constant indices, which is why the lane is a template
			// parameter.
			return __builtin_shufflevector( p_column, p_column, Lane, Lane, Lane, Lane );
		}

		/*!
		p_top := p_top x p_matrix in place; each float is ( ( a0 b0 + a1 b1 ) + a2 b2 ) + a3 b3, the order
		of the scalar product, so the results are the same to the bit. p_matrix may be p_top.
		*/
		inline void MultiplyInPlace( float * p_top, Column const ( & p_matrix )[4] )
		{
			// All four columns are loaded before the first store; otherwise the result's first
			// column would corrupt the input of the next three.
			Column const l_a0 = LoadColumn( p_top );
			Column const l_a1 = LoadColumn( p_top + 4 );
			Column const l_a2 = LoadColumn( p_top + 8 );
			Column const l_a3 = LoadColumn( p_top + 12 );

			for ( int c = 0; c < 4; ++c )
			{
				Column const & l_b = p_matrix[c];
				StoreColumn( l_a0 * Broadcast< 0 >( l_b ) + l_a1 * Broadcast< 1 >( l_b ) + l_a2 * Broadcast< 2 >( l_b ) + l_a3 * Broadcast< 3 >( l_b ), p_top + c * 4 );
			}
		}

		inline void MultiplyInPlace( float * p_top, float const * p_matrix )
		{
			// The right operand is loaded completely before p_top is written, which is what allows
			// both pointers to be the same.
			Column const l_b[4] = { LoadColumn( p_matrix ), LoadColumn( p_matrix + 4 ), LoadColumn( p_matrix + 8 ), LoadColumn( p_matrix + 12 ) };
			MultiplyInPlace( p_top, l_b );
		}
	}

	// Has to stay above sm_matrix: statics of one source file are initialised from top to bottom,
	// and the stacks copy this value.
	Pipeline::matrix_type const Pipeline::Identity( 1.0f );

	Pipeline * Pipeline::sm_singleton = nullptr;
	Pipeline::eMATRIX_MODE Pipeline::sm_eCurrentMode = Pipeline::eModelView;
	// Each stack starts with one matrix, as OpenGL's do, so that a top always exists.
	Pipeline::MatrixStack Pipeline::sm_matrix[Pipeline::MatrixModeCount] =
	{
		MatrixStack( 1, Identity ),
		MatrixStack( 1, Identity ),
		MatrixStack( 1, Identity ),
		MatrixStack( 1, Identity ),
		MatrixStack( 1, Identity ),
		MatrixStack( 1, Identity ),
	};
	// Number of matrices in use per stack; the top is at depth - 1. A stack may hold more than
	// that, because popping keeps the storage for later pushes. The initial 1s match the single
	// matrix in each stack.
	std::size_t Pipeline::sm_depth[Pipeline::MatrixModeCount] = { 1, 1, 1, 1, 1, 1 };
	// Must name the same stack as the initial sm_eCurrentMode, and must come after sm_matrix,
	// whose storage it points into.
	float * Pipeline::sm_pfTop = Pipeline::sm_matrix[Pipeline::eModelView][0].ptr();
	SquareMatrix< float, 3 > Pipeline::sm_matrixNormal;
	Pipeline::matrix_type Pipeline::sm_matrixProjectionModelView;

	// Each pointer starts at the class's own implementation. They are variables, so a call made
	// through one runs whatever it points at by then.
	Pipeline::PMatrixModeFunction Pipeline::sm_pfnMatrixMode = &Pipeline::_matrixMode;
	Pipeline::PStackFunction Pipeline::sm_pfnLoadIdentity = &Pipeline::_loadIdentity;
	Pipeline::PStackFunction Pipeline::sm_pfnPushMatrix = &Pipeline::_pushMatrix;
	Pipeline::PStackFunction Pipeline::sm_pfnPopMatrix = &Pipeline::_popMatrix;
	Pipeline::PVectorFunction Pipeline::sm_pfnTranslate = &Pipeline::_translate;
	Pipeline::PRotateFunction Pipeline::sm_pfnRotate = &Pipeline::_rotate;
	Pipeline::PVectorFunction Pipeline::sm_pfnScale = &Pipeline::_scale;
	Pipeline::PMultMatrixMtxFunction Pipeline::sm_pfnMultMatrixMtx = &Pipeline::_multMatrixMtx;
	Pipeline::PMultMatrixPtrFunction Pipeline::sm_pfnMultMatrixPtr = &Pipeline::_multMatrixPtr;
	Pipeline::PPerspectiveFunction Pipeline::sm_pfnPerspective = &Pipeline::_perspective;
	Pipeline::PBoxFunction Pipeline::sm_pfnFrustum = &Pipeline::_frustum;
	Pipeline::PBoxFunction Pipeline::sm_pfnOrtho = &Pipeline::_ortho;
	Pipeline::PProjectFunction Pipeline::sm_pfnProject = &Pipeline::_project;
	Pipeline::PUnProjectFunction Pipeline::sm_pfnUnProject = &Pipeline::_unProject;
	Pipeline::PPickMatrixFunction Pipeline::sm_pfnPickMatrix = &Pipeline::_pickMatrix;
	Pipeline::PApplyFunction Pipeline::sm_pfnApplyProjection = &Pipeline::_applyProjection;
	Pipeline::PApplyFunction Pipeline::sm_pfnApplyModelView = &Pipeline::_applyModelView;
	Pipeline::PApplyFunction Pipeline::sm_pfnApplyModelNormal = &Pipeline::_applyModelNormal;
	Pipeline::PApplyFunction Pipeline::sm_pfnApplyProjectionModelView = &Pipeline::_applyProjectionModelView;
	Pipeline::PApplyViewportFunction Pipeline::sm_pfnApplyViewport = &Pipeline::_applyViewport;
	Pipeline::PApplyFunction Pipeline::sm_pfnApplyCurrentMatrix = &Pipeline::_applyCurrentMatrix;

	Pipeline::Pipeline()
	{
		sm_singleton = this;

		// Adds an identity above the one each stack starts with, so a first Pipeline built on
		// untouched stacks leaves every depth at 2. The stacks are static and outlive the object.
		for ( int l_iMode = 0; l_iMode < MatrixModeCount; ++l_iMode )
		{
			_push( l_iMode, Identity );
		}
	}

	Pipeline::~Pipeline()
	{
		// Destroying an older instance must not clear the pointer once a newer one has replaced
		// it.
		if ( sm_singleton == this )
		{
			sm_singleton = nullptr;
		}
	}

	void Pipeline::ApplyMatrices()
	{
		ApplyModelView();
		ApplyModelNormal();
		ApplyProjectionModelView();
	}

	// Counts the matrices in use, not those kept for reuse; 0 stands for an invalid mode, since a
	// valid stack never falls below 1.
	std::size_t Pipeline::GetStackSize( eMATRIX_MODE p_eMode )
	{
		return IsValidMode( p_eMode ) ? sm_depth[p_eMode] : 0;
	}

	bool Pipeline::_matrixMode( eMATRIX_MODE p_eMode )
	{
		if ( !IsValidMode( p_eMode ) )
		{
			return false;
		}

		// The mode changes even when shaders are not in use; the result then is false although the
		// selection took effect. Only an invalid mode leaves everything as it was.
		sm_eCurrentMode = p_eMode;
		_retop();
		return RenderSystem::UseShaders();
	}

	bool Pipeline::_loadIdentity()
	{
		if ( !RenderSystem::UseShaders() )
		{
			return false;
		}

		// Replaces the top alone; matrices pushed earlier stay beneath it.
		std::memcpy( sm_pfTop, Identity.const_ptr(), sizeof( float ) * 16 );
		return true;
	}

	bool Pipeline::_pushMatrix()
	{
		if ( !RenderSystem::UseShaders() )
		{
			return false;
		}

		MatrixStack & l_stack = sm_matrix[sm_eCurrentMode];
		std::size_t & l_depth = sm_depth[sm_eCurrentMode];

		if ( l_depth < l_stack.size() )
		{
			// The usual case: a matrix kept from an earlier push takes the copy.
			float * l_pfNext = l_stack[l_depth].ptr();
			std::memcpy( l_pfNext, sm_pfTop, sizeof( float ) * 16 );
			sm_pfTop = l_pfNext;
			++l_depth;
		}
		else
		{
			// Only a stack that has never been this deep gets here. _push may move the storage, so
			// it also renews sm_pfTop.
			_push( sm_eCurrentMode, _top() );
		}

		return true;
	}

	bool Pipeline::_popMatrix()
	{
		if ( !RenderSystem::UseShaders() )
		{
			return false;
		}

		std::size_t & l_depth = sm_depth[sm_eCurrentMode];

		// The last matrix is never removed, so sm_pfTop always has a target; popping at depth 1
		// changes nothing and still returns true.
		if ( l_depth > 1 )
		{
			--l_depth;
			sm_pfTop = sm_matrix[sm_eCurrentMode][l_depth - 1].ptr();
		}

		return true;
	}

	bool Pipeline::_translate( Point3 const & p_translation )
	{
		if ( !RenderSystem::UseShaders() )
		{
			return false;
		}

		float * l_m = sm_pfTop;
		float const * l_t = p_translation.GetCoords();
		float const l_x = l_t[0];
		float const l_y = l_t[1];
		float const l_z = l_t[2];

		for ( int r = 0; r < 4; ++r )
		{
			// Multiplying by a translation alters only the fourth column, so the other twelve
			// floats are left alone. With the identity on top, a translation of (1, 2, 3) gives a
			// fourth column of (1, 2, 3, 1).
			l_m[12 + r] = l_m[r] * l_x + l_m[4 + r] * l_y + l_m[8 + r] * l_z + l_m[12 + r];
		}

		return true;
	}

	bool Pipeline::_rotate( Quaternion const & p_rotation )
	{
		if ( !RenderSystem::UseShaders() )
		{
			return false;
		}

		// The floats of Quaternion::ToRotationMatrix, without building a matrix.
		float const * l_q = p_rotation.GetCoords();
		// The quaternion is not normalised here, and the formulas below give a pure rotation only
		// for unit length; (0, 0, 0, 1) gives the identity.
		float const l_x = l_q[0];
		float const l_y = l_q[1];
		float const l_z = l_q[2];
		float const l_w = l_q[3];
		// Built in registers: floats stored one by one and read back four at a time would stall.
		Column const l_m[4] =
		{
			Column{ 1.0f - 2.0f * ( l_y * l_y + l_z * l_z ), 2.0f * ( l_x * l_y - l_z * l_w ), 2.0f * ( l_x * l_z + l_y * l_w ), 0.0f },
			Column{ 2.0f * ( l_x * l_y + l_z * l_w ), 1.0f - 2.0f * ( l_x * l_x + l_z * l_z ), 2.0f * ( l_y * l_z - l_x * l_w ), 0.0f },
			Column{ 2.0f * ( l_x * l_z - l_y * l_w ), 2.0f * ( l_y * l_z + l_x * l_w ), 1.0f - 2.0f * ( l_x * l_x + l_y * l_y ), 0.0f },
			Column{ 0.0f, 0.0f, 0.0f, 1.0f },
		};
		MultiplyInPlace( sm_pfTop, l_m );
		return true;
	}

	bool Pipeline::_scale( Point3 const & p_scale )
	{
		if ( !RenderSystem::UseShaders() )
		{
			return false;
		}

		float * l_m = sm_pfTop;
		float const * l_s = p_scale.GetCoords();

		// Column c is multiplied by component c. The fourth column is skipped, so a translation
		// already in the matrix keeps its length.
		for ( int c = 0; c < 3; ++c )
		{
			for ( int r = 0; r < 4; ++r )
			{
				l_m[c * 4 + r] *= l_s[c];
			}
		}

		return true;
	}

	bool Pipeline::_multMatrixMtx( matrix_type const & p_matrix )
	{
		if ( !RenderSystem::UseShaders() )
		{
			return false;
		}

		MultiplyInPlace( sm_pfTop, p_matrix.const_ptr() );
		return true;
	}

	bool Pipeline::_multMatrixPtr( float const * p_pMatrix )
	{
		if ( !RenderSystem::UseShaders() || !p_pMatrix )
		{
			return false;
		}

		MultiplyInPlace( sm_pfTop, p_pMatrix );
		return true;
	}

	bool Pipeline::_perspective( float p_fFovY, float p_fAspect, float p_fNear, float p_fFar )
	{
		if ( !RenderSystem::UseShaders() )
		{
			return false;
		}

		// The angle is the full vertical field of view in degrees; half of it, in radians, goes
		// into the cotangent.
		float const l_fRadians = p_fFovY * 0.5f * DegreesToRadians;
		float const l_fSine = std::sin( l_fRadians );
		float const l_fDepth = p_fFar - p_fNear;

		// Each of these would end up as a divisor below. The top has not been touched yet, so a
		// refused call leaves it intact.
		if ( p_fAspect == 0.0f || l_fSine == 0.0f || l_fDepth == 0.0f )
		{
			return false;
		}

		float const l_fCotangent = std::cos( l_fRadians ) / l_fSine;
		float l_m[16] = {};
		l_m[0] = l_fCotangent / p_fAspect;
		l_m[5] = l_fCotangent;
		// Maps the near plane to -1 and the far plane to 1 after division by w = -z. With near 1
		// and far 3 the entries are -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 =
		// 1.
		l_m[10] = -( p_fFar + p_fNear ) / l_fDepth;
		l_m[11] = -1.0f;
		l_m[14] = -2.0f * p_fNear * p_fFar / l_fDepth;
		MultiplyInPlace( sm_pfTop, l_m );
		return true;
	}

	bool Pipeline::_frustum( float p_fLeft, float p_fRight, float p_fBottom, float p_fTop, float p_fNear, float p_fFar )
	{
		if ( !RenderSystem::UseShaders() )
		{
			return false;
		}

		float const l_fWidth = p_fRight - p_fLeft;
		float const l_fHeight = p_fTop - p_fBottom;
		float const l_fDepth = p_fFar - p_fNear;

		// Unlike _ortho, this also refuses planes at or behind the eye, because the projection
		// divides by the distance from it.
		if ( p_fNear <= 0.0f || p_fFar <= 0.0f || l_fWidth == 0.0f || l_fHeight == 0.0f || l_fDepth == 0.0f )
		{
			return false;
		}

		float l_m[16] = {};
		l_m[0] = 2.0f * p_fNear / l_fWidth;
		l_m[5] = 2.0f * p_fNear / l_fHeight;
		// These two terms shift an off-centre volume and are 0 for a symmetric one. With left -1,
		// right 3 and near 1, entries 0 and 8 are both 0.5, so x = 3 on the near plane (z = -1)
		// gives 1.5 - 0.5 = 1, the right edge.
		l_m[8] = ( p_fRight + p_fLeft ) / l_fWidth;
		l_m[9] = ( p_fTop + p_fBottom ) / l_fHeight;
		l_m[10] = -( p_fFar + p_fNear ) / l_fDepth;
		l_m[11] = -1.0f;
		l_m[14] = -2.0f * p_fFar * p_fNear / l_fDepth;
		MultiplyInPlace( sm_pfTop, l_m );
		return true;
	}

	bool Pipeline::_ortho( float p_fLeft, float p_fRight, float p_fBottom, float p_fTop, float p_fNear, float p_fFar )
	{
		if ( !RenderSystem::UseShaders() )
		{
			return false;
		}

		float const l_fWidth = p_fRight - p_fLeft;
		float const l_fHeight = p_fTop - p_fBottom;
		float const l_fDepth = p_fFar - p_fNear;

		if ( l_fWidth == 0.0f || l_fHeight == 0.0f || l_fDepth == 0.0f )
		{
			return false;
		}

		float l_m[16] = {};
		l_m[0] = 2.0f / l_fWidth;
		l_m[5] = 2.0f / l_fHeight;
		l_m[10] = -2.0f / l_fDepth;
		// Moves the middle of the box to the origin. For left 0 and right 800 the scale is 0.0025
		// and this entry -1, so x = 0 maps to -1 and x = 800 to 1. Entry 11 stays 0 and entry 15
		// is 1, so w is unchanged and depth does not shrink anything.
		l_m[12] = -( p_fRight + p_fLeft ) / l_fWidth;
		l_m[13] = -( p_fTop + p_fBottom ) / l_fHeight;
		l_m[14] = -( p_fFar + p_fNear ) / l_fDepth;
		l_m[15] = 1.0f;
		MultiplyInPlace( sm_pfTop, l_m );
		return true;
	}

	bool Pipeline::_project( Point3 const & p_object, Point4 const & p_viewport, Point3 & p_window )
	{
		if ( !RenderSystem::UseShaders() )
		{
			return false;
		}

		double l_modelView[16];
		double l_projection[16];
		ToDoubles( GetMatrix( eModelView ).const_ptr(), l_modelView );
		ToDoubles( GetMatrix( eProjection ).const_ptr(), l_projection );
		double const l_object[4] = { p_object[0], p_object[1], p_object[2], 1.0 };
		double l_eye[4];
		double l_clip[4];
		Transform( l_modelView, l_object, l_eye );
		Transform( l_projection, l_eye, l_clip );

		// A point in the eye's plane has no image under a perspective projection; p_window is left
		// unchanged.
		if ( l_clip[3] == 0.0 )
		{
			return false;
		}

		for ( int i = 0; i < 3; ++i )
		{
			// Division by w gives -1 to 1, which is then moved to 0 to 1 for points inside the
			// view volume.
			l_clip[i] = l_clip[i] / l_clip[3] * 0.5 + 0.5;
		}

		// The viewport is x, y, width, height. In a viewport of (0, 0, 800, 600) the centre of the
		// view, 0.5 in both directions, lands on (400, 300); depth stays in 0 to 1.
		p_window = Point3( float( l_clip[0] * p_viewport[2] + p_viewport[0] ), float( l_clip[1] * p_viewport[3] + p_viewport[1] ), float( l_clip[2] ) );
		return true;
	}

	bool Pipeline::_unProject( Point3i const & p_window, Point4 const & p_viewport, Point3 & p_object )
	{
		if ( !RenderSystem::UseShaders() || p_viewport[2] == 0.0f || p_viewport[3] == 0.0f )
		{
			return false;
		}

		double l_modelView[16];
		double l_projection[16];
		double l_combined[16];
		double l_inverse[16];
		ToDoubles( GetMatrix( eModelView ).const_ptr(), l_modelView );
		ToDoubles( GetMatrix( eProjection ).const_ptr(), l_projection );
		// The model-view matrix stands on the right because it acts on the object first; one
		// inversion then undoes both steps.
		Multiply( l_projection, l_modelView, l_combined );

		if ( !Invert( l_combined, l_inverse ) )
		{
			return false;
		}

		// Reverses the viewport mapping of _project: x = 400 in a viewport 800 wide starting at 0
		// becomes 0, and a depth of 0 or 1 becomes -1 or 1.
		double const l_ndc[4] =
		{
			( p_window[0] - p_viewport[0] ) / double( p_viewport[2] ) * 2.0 - 1.0,
			( p_window[1] - p_viewport[1] ) / double( p_viewport[3] ) * 2.0 - 1.0,
			p_window[2] * 2.0 - 1.0,
			1.0,
		};
		double l_result[4];
		Transform( l_inverse, l_ndc, l_result );

		if ( l_result[3] == 0.0 )
		{
			return false;
		}

		// The inverse yields homogeneous coordinates, so the division by w restores the actual
		// point.
		p_object = Point3( float( l_result[0] / l_result[3] ), float( l_result[1] / l_result[3] ), float( l_result[2] / l_result[3] ) );
		return true;
	}

	bool Pipeline::_pickMatrix( float p_fX, float p_fY, float p_fWidth, float p_fHeight, Point4i const & p_viewport )
	{
		// Written as a negated comparison so that NaN is refused along with zero and negative
		// sizes.
		if ( !( p_fWidth > 0.0f ) || !( p_fHeight > 0.0f ) )
		{
			return false;
		}

		float l_m[16] = {};
		l_m[0] = float( p_viewport[2] ) / p_fWidth;
		l_m[5] = float( p_viewport[3] ) / p_fHeight;
		l_m[10] = 1.0f;
		// Enlarges the pick region to fill the whole view. For a viewport of (0, 0, 800, 600), x =
		// 100 and width 10, the scale is 80 and this entry 60; pixel 100 is -0.75 in the view, and
		// 80 * -0.75 + 60 = 0, the centre.
		l_m[12] = ( float( p_viewport[2] ) + 2.0f * ( float( p_viewport[0] ) - p_fX ) ) / p_fWidth;
		l_m[13] = ( float( p_viewport[3] ) + 2.0f * ( float( p_viewport[1] ) - p_fY ) ) / p_fHeight;
		l_m[15] = 1.0f;
		// The product goes to the right of the current top, so picking has to be set up before the
		// projection is multiplied in.
		return MultMatrix( l_m );
	}

	void Pipeline::_push( int p_iMode, matrix_type const & p_matrix )
	{
		MatrixStack & l_stack = sm_matrix[p_iMode];
		std::size_t & l_depth = sm_depth[p_iMode];

		if ( l_depth < l_stack.size() )
		{
			l_stack[l_depth] = p_matrix;
		}
		else
		{
			// Copied first: p_matrix may live in the stack that is about to grow.
			matrix_type l_copy( p_matrix );
			l_stack.push_back( l_copy );
		}

		++l_depth;

		// sm_pfTop points into the current mode's stack only, so a push on another stack leaves it
		// valid.
		if ( p_iMode == sm_eCurrentMode )
		{
			// Growing the stack may have moved every matrix.
			_retop();
		}
	}
}
