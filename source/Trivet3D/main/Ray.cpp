/*
 * Computes where a half-line meets triangles, boxes, spheres, points and whole meshes, and builds
 * the pick ray under a window point. The face and box tests reduce to IntersectTriangle, which
 * works on raw float arrays. The geometry test first moves the ray into the node's space, discards
 * the mesh or single submeshes by their bounding spheres, then tries the faces of what remains.
 * The copy constructor and the camera rays normalise the direction, the other paths keep its
 * length, so distances count in direction lengths; the sphere test and ProjectVertex rely on a
 * unit direction.
 */
#include "Trivet3D/main/Ray.h"

#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/Submesh.h"
#include "Trivet3D/scene/Viewport.h"

#include "trivetutils/CubeBox.h"
#include "trivetutils/Quaternion.h"
#include "trivetutils/SphereBox.h"

#include <algorithm>
#include <cmath>

using namespace Trivet::Math;

namespace Trivet3D
{
	namespace
	{
		// A point of the ray test is on the line when its squared distance to it is below this.
		constexpr float PointTolerance = 1.0e-6f;
		// The sphere test's crossings at or below this distance are ignored.
		constexpr float SphereThreshold = 0.1f;
		// Geometry hits nearer than this, relative to the size of the origin's coordinates, are the surface
		// the ray starts on.
		constexpr float RelativeMinHitDistance = 1.0e-4f;

		float Dot3( float const * p_pA, float const * p_pB )
		{
			return p_pA[0] * p_pB[0] + p_pA[1] * p_pB[1] + p_pA[2] * p_pB[2];
		}

		// The result is written while the inputs are still being read, so p_pResult must not be
		// the same array as either input.
		void Cross3( float const * p_pA, float const * p_pB, float * p_pResult )
		{
			p_pResult[0] = p_pA[1] * p_pB[2] - p_pA[2] * p_pB[1];
			p_pResult[1] = p_pA[2] * p_pB[0] - p_pA[0] * p_pB[2];
			p_pResult[2] = p_pA[0] * p_pB[1] - p_pA[1] * p_pB[0];
		}

		//! The two-sided Moller-Trumbore test on raw coordinates (the geometry tests run it for every face).
		float IntersectTriangle( float const * p_pOrigin, float const * p_pDirection, float const * p_pA, float const * p_pB, float const * p_pC )
		{
			// Worked case: A (0, 0, 5), B (1, 0, 5), C (0, 1, 5), origin (0.25, 0.25, 0),
			// direction +z. Then l_p is (-1, 0, 0) and the determinant -1, u and v both come out
			// as 0.25, l_q is (0, -5, -0.25) and the distance is -5 * -1 = 5.
			float const l_edge1[3] = { p_pB[0] - p_pA[0], p_pB[1] - p_pA[1], p_pB[2] - p_pA[2] };
			float const l_edge2[3] = { p_pC[0] - p_pA[0], p_pC[1] - p_pA[1], p_pC[2] - p_pA[2] };
			float l_p[3];
			Cross3( p_pDirection, l_edge2, l_p );
			float const l_fDet = Dot3( l_edge1, l_p );

			// A null determinant means the ray runs parallel to the triangle's plane or the
			// triangle has no area; leaving here also avoids the division by zero below.
			if ( IsNull( l_fDet ) )
			{
				return -1.0f;
			}

			float const l_fInv = 1.0f / l_fDet;
			float const l_t[3] = { p_pOrigin[0] - p_pA[0], p_pOrigin[1] - p_pA[1], p_pOrigin[2] - p_pA[2] };
			float const l_fU = Dot3( l_t, l_p ) * l_fInv;

			// u and v are the weights of corners B and C at the hit point. The bounds are
			// inclusive, so a hit exactly on an edge counts.
			if ( l_fU < 0.0f || l_fU > 1.0f )
			{
				return -1.0f;
			}

			float l_q[3];
			Cross3( l_t, l_edge1, l_q );
			float const l_fV = Dot3( p_pDirection, l_q ) * l_fInv;

			if ( l_fV < 0.0f || l_fU + l_fV > 1.0f )
			{
				return -1.0f;
			}

			float const l_fT = Dot3( l_edge2, l_q ) * l_fInv;
			// A negative distance is passed on as it is: callers that want hits ahead of the
			// origin must test the sign, as the box and geometry tests do.
			return IsNull( l_fT ) ? -1.0f : l_fT;
		}

		//! A 4 x 4 matrix in the pipeline's storage: float 4 j + i is row i of column j.
		struct Matrix4
		{
			double m[16];

			static Matrix4 Identity()
			{
				Matrix4 l_result{};
				l_result.m[0] = l_result.m[5] = l_result.m[10] = l_result.m[15] = 1.0;
				return l_result;
			}

			Matrix4 operator*( Matrix4 const & p_other )const
			{
				Matrix4 l_result{};

				for ( int j = 0; j < 4; ++j )
				{
					for ( int i = 0; i < 4; ++i )
					{
						double l_dSum = 0.0;

						for ( int k = 0; k < 4; ++k )
						{
							l_dSum += m[4 * k + i] * p_other.m[4 * j + k];
						}

						l_result.m[4 * j + i] = l_dSum;
					}
				}

				return l_result;
			}

			// p_dW is 1 for a position, which then takes the translation in m[12] to m[14], and 0
			// for a direction, which must not be shifted. The fourth row is not evaluated, so the
			// matrix is taken as affine.
			Point< float, 3 > Transform( Point< float, 3 > const & p_point, double p_dW )const
			{
				double l_dResult[3];

				for ( int i = 0; i < 3; ++i )
				{
					l_dResult[i] = m[i] * p_point[0] + m[4 + i] * p_point[1] + m[8 + i] * p_point[2] + m[12 + i] * p_dW;
				}

				return Point< float, 3 >( float( l_dResult[0] ), float( l_dResult[1] ), float( l_dResult[2] ) );
			}

			//! The inverse of an affine matrix (last row 0, 0, 0, 1); false when its 3 x 3 part is singular.
			bool InvertAffine( Matrix4 & p_result )const
			{
				double const a = m[0], b = m[4], c = m[8];
				double const d = m[1], e = m[5], f = m[9];
				double const g = m[2], h = m[6], k = m[10];
				double const l_dDet = a * ( e * k - f * h ) - b * ( d * k - f * g ) + c * ( d * h - e * g );

				// The finite check is needed beside the threshold: a NaN determinant compares
				// false with 1.0e-12 and would otherwise pass as invertible.
				if ( !std::isfinite( l_dDet ) || std::abs( l_dDet ) < 1.0e-12 )
				{
					return false;
				}

				double const l_dInv = 1.0 / l_dDet;
				// r holds the inverse row by row, the adjugate divided by the determinant, while m
				// is stored column by column; hence the different index order in the copy below.
				double r[9] =
				{
					( e * k - f * h ) * l_dInv, ( c * h - b * k ) * l_dInv, ( b * f - c * e ) * l_dInv,
					( f * g - d * k ) * l_dInv, ( a * k - c * g ) * l_dInv, ( c * d - a * f ) * l_dInv,
					( d * h - e * g ) * l_dInv, ( b * g - a * h ) * l_dInv, ( a * e - b * d ) * l_dInv,
				};
				p_result = Identity();

				for ( int i = 0; i < 3; ++i )
				{
					for ( int j = 0; j < 3; ++j )
					{
						p_result.m[4 * j + i] = r[3 * i + j];
					}

					// The inverse's translation is the original one taken through the inverted 3 x
					// 3 part and negated. For a scale by 2 with a shift of 6 along x, r[0] is 0.5
					// and the shift becomes -3, so x = 8 goes back to 0.5 * 8 - 3 = 1.
					p_result.m[12 + i] = -( r[3 * i] * m[12] + r[3 * i + 1] * m[13] + r[3 * i + 2] * m[14] );
				}

				return true;
			}
		};

		//! The node's matrix composed with those of its ancestors, as the pipeline composes them when drawing.
		Matrix4 GetNodeTransform( SceneNode const * p_pNode )
		{
			Matrix4 l_result = Matrix4::Identity();

			for ( SceneNode const * l_pNode = p_pNode; l_pNode; l_pNode = l_pNode->GetParent() )
			{
				Matrix4 l_local;
				float const * l_pValues = l_pNode->GetRotationMatrix().const_ptr();

				for ( int i = 0; i < 16; ++i )
				{
					l_local.m[i] = l_pValues[i];
				}

				// The ancestor goes on the left: after the walk the product reads root * ... *
				// node, and a point passes through the node's own matrix first. Swapping the
				// factors would misplace children of rotated or scaled nodes.
				l_result = l_local * l_result;
			}

			return l_result;
		}

		//! Whether the ray's line may meet the sphere at a distance of 0 or more (any direction length).
		bool MayHitSphere( Point< float, 3 > const & p_ptOrigin, Point< float, 3 > const & p_ptDirection, SphereBox const & p_sphere )
		{
			// A sphere never computed (radius 0) bounds nothing: it culls nothing.
			if ( !( p_sphere.GetRadius() > 0.0f ) )
			{
				return true;
			}

			// The radius is widened a little so that rounding does not cull a ray that just grazes
			// the sphere; a needless pass merely costs face tests.
			double l_dRadius = double( p_sphere.GetRadius() ) * ( 1.0 + 1.0e-4 ) + 1.0e-6;
			double l_dA = 0.0;
			double l_dB = 0.0;
			double l_dC = -l_dRadius * l_dRadius;

			for ( uint32_t i = 0; i < 3; ++i )
			{
				double l_dOffset = double( p_ptOrigin[i] ) - double( p_sphere.GetCenter()[i] );
				l_dA += double( p_ptDirection[i] ) * p_ptDirection[i];
				l_dB += l_dOffset * p_ptDirection[i];
				l_dC += l_dOffset * l_dOffset;
			}

			// Without a direction the ray is a single point, which can only meet the sphere by
			// lying in it.
			if ( l_dA <= 0.0 )
			{
				return l_dC <= 0.0;
			}

			double l_dDisc = l_dB * l_dB - l_dA * l_dC;
			// The crossings are (-B - sqrt) / A and (-B + sqrt) / A. Checking the farther one is
			// enough, since it is also ahead when the origin lies inside the sphere. A is positive
			// here, so leaving out the division does not change the sign.
			return l_dDisc >= 0.0 && ( -l_dB + std::sqrt( l_dDisc ) ) >= 0.0;
		}
	}

	Ray::Ray( Point3 const & p_ptOrigin, Point3 const & p_ptDirection )
		: m_ptOrigin( p_ptOrigin )
		, m_ptDirection( p_ptDirection )
	{
	}

	Ray::Ray( Point< int, 2 > const & p_ptPoint, Camera const & p_camera )
		: m_ptOrigin()
		, m_ptDirection()
	{
		_fromCamera( p_ptPoint[0], p_ptPoint[1], p_camera );
	}

	Ray::Ray( int p_iX, int p_iY, Camera const & p_camera )
		: m_ptOrigin()
		, m_ptDirection()
	{
		_fromCamera( p_iX, p_iY, p_camera );
	}

	Ray::Ray( Ray const & p_other )
		: MemoryTraced< Ray >()
		, m_ptOrigin( p_other.m_ptOrigin )
		, m_ptDirection( p_other.m_ptDirection )
	{
		// A copy can therefore measure differently from its source: with direction (0, 0, 2) a
		// point 6 units ahead is at distance 3 for the source and 6 for the copy.
		m_ptDirection.Normalise();
	}

	Ray & Ray::operator=( Ray const & p_other )
	{
		m_ptOrigin = p_other.m_ptOrigin;
		m_ptDirection = p_other.m_ptDirection;
		return *this;
	}

	Ray::~Ray()
	{
	}

	float Ray::Intersects( Point3 const & p_ptA, Point3 const & p_ptB, Point3 const & p_ptC )const
	{
		return IntersectTriangle( m_ptOrigin.GetCoords(), m_ptDirection.GetCoords(), p_ptA.GetCoords(), p_ptB.GetCoords(), p_ptC.GetCoords() );
	}

	float Ray::Intersects( Face const & p_face )const
	{
		return Intersects( p_face.GetVertex( 0 ).GetCoords(), p_face.GetVertex( 1 ).GetCoords(), p_face.GetVertex( 2 ).GetCoords() );
	}

	float Ray::Intersects( CubeBox const & p_box )const
	{
		// Two triangles for each side of the box, as indices into l_corners. Their winding does
		// not matter because the triangle test is two-sided.
		static unsigned int const s_triangles[12][3] =
		{
			{ 0, 1, 2 }, { 1, 3, 2 }, { 1, 5, 3 }, { 5, 7, 3 }, { 5, 4, 7 }, { 4, 6, 7 },
			{ 0, 6, 4 }, { 0, 2, 6 }, { 1, 0, 4 }, { 1, 4, 5 }, { 2, 3, 6 }, { 3, 6, 7 },
		};
		Point3 const & l_ptMin = p_box.GetMin();
		Point3 const & l_ptMax = p_box.GetMax();
		Point3 l_corners[8];

		for ( unsigned int k = 0; k < 8; ++k )
		{
			// The bits of k select the maximum for x (1), y (2) and z (4): corner 5 is maximum x,
			// minimum y, maximum z. The triangle table depends on this numbering.
			l_corners[k] = Point3( ( k & 1 ) ? l_ptMax[0] : l_ptMin[0], ( k & 2 ) ? l_ptMax[1] : l_ptMin[1], ( k & 4 ) ? l_ptMax[2] : l_ptMin[2] );
		}

		float l_fResult = 1000000.0f;
		bool l_bHit = false;

		for ( unsigned int i = 0; i < 12; ++i )
		{
			float l_fDistance = Intersects( l_corners[s_triangles[i][0]], l_corners[s_triangles[i][1]], l_corners[s_triangles[i][2]] );

			// The sign check must stay: a triangle behind the origin gives a negative distance,
			// which would otherwise win as the smallest.
			if ( l_fDistance >= 0.0f && ( i == 0 || l_fDistance < l_fResult ) )
			{
				l_fResult = l_fDistance;
				l_bHit = true;
			}
		}

		return l_bHit ? l_fResult : -1.0f;
	}

	float Ray::Intersects( SphereBox const & p_sphere )const
	{
		// l_fB is the distance along the ray to the point closest to the centre, l_fS half the
		// chord. From the origin along +z, a sphere of radius 2 centred at (0, 0, 5) gives l_fB =
		// 5, l_fDisc = 25 - 25 + 4 = 4, and crossings at 3 and 7; 3 is returned.
		Point3 l_ptL( p_sphere.GetCenter() - m_ptOrigin );
		float l_fB = l_ptL.Dot( m_ptDirection );
		float l_fRadius = p_sphere.GetRadius();
		float l_fDisc = l_fB * l_fB - l_ptL.Dot( l_ptL ) + l_fRadius * l_fRadius;

		if ( l_fDisc < 0.0f )
		{
			return -1.0f;
		}

		float l_fS = std::sqrt( l_fDisc );
		float l_fT0 = l_fB - l_fS;
		float l_fT1 = l_fB + l_fS;

		if ( l_fT0 > SphereThreshold )
		{
			return l_fT0;
		}

		// Reached when the nearer crossing is behind or too close, as when the origin lies inside
		// the sphere; the way out is then the answer.
		if ( l_fT1 > SphereThreshold )
		{
			return l_fT1;
		}

		return -1.0f;
	}

	float Ray::Intersects( Point3 const & p_ptPoint )const
	{
		float l_fLength = m_ptDirection.GetLength();

		if ( IsNull( l_fLength ) )
		{
			return -1.0f;
		}

		// Projected on a unit copy, so that the answer is right for any direction length.
		Ray l_unit( m_ptOrigin, m_ptDirection / l_fLength );
		Point3 l_ptVector( p_ptPoint - m_ptOrigin );
		Point3 l_ptProjected;

		if ( !l_unit.ProjectVertex( l_ptVector, l_ptProjected ) )
		{
			return -1.0f;
		}

		if ( ( l_ptVector - l_ptProjected ).GetSquaredLength() > PointTolerance )
		{
			return -1.0f;
		}

		// Turns a true length back into direction lengths: with direction (0, 0, 2), a point 6
		// units ahead gives 6 / 2 = 3.
		return l_ptProjected.GetLength() / l_fLength;
	}

	// The vertex is a vector relative to the ray's origin, not a world position; the point test
	// subtracts the origin before calling.
	bool Ray::ProjectVertex( Point3 const & p_ptVertex, Point3 & p_ptResult )const
	{
		float l_fK = m_ptDirection.Dot( p_ptVertex );
		float l_fLength = m_ptDirection.GetLength();

		if ( l_fK < 0.0f || IsNull( l_fLength ) )
		{
			return false;
		}

		p_ptResult = m_ptDirection * ( l_fK / l_fLength );
		return true;
	}

	float Ray::Intersects( Geometry * p_pGeometry, std::shared_ptr< Face > * p_ppFace, std::shared_ptr< Submesh > * p_ppSubmesh )const
	{
		std::shared_ptr< Mesh > l_pMesh = p_pGeometry ? p_pGeometry->GetMesh() : std::shared_ptr< Mesh >();
		SceneNode const * l_pNode = p_pGeometry ? p_pGeometry->GetParent() : nullptr;
		float l_fLength = m_ptDirection.GetLength();

		if ( !l_pMesh || !l_pNode || IsNull( l_fLength ) )
		{
			return -1.0f;
		}

		// Built in place, without a copy that would normalise the direction. Under a node scaled
		// by 2, a world direction of length 1 becomes 0.5 long here, so a face 3 node units away
		// is at distance 3 / 0.5 = 6, which is also its distance in the world.
		Ray const l_local = GetInNodeSpace( l_pNode );

		if ( !MayHitSphere( l_local.m_ptOrigin, l_local.m_ptDirection, l_pMesh->GetSphere() ) )
		{
			return -1.0f;
		}

		float l_fOriginSize = std::max( { std::abs( m_ptOrigin[0] ), std::abs( m_ptOrigin[1] ), std::abs( m_ptOrigin[2] ) } );
		// The threshold grows with the origin's largest coordinate, as float rounding does, and is
		// divided by the length to be in the unit of the distances. With a largest coordinate of
		// 99 and a unit direction it is 0.0001 * 100 = 0.01.
		float const l_fMinDistance = RelativeMinHitDistance * ( 1.0f + l_fOriginSize ) / l_fLength;
		float l_fResult = -1.0f;
		std::shared_ptr< Face > l_pFace;
		std::shared_ptr< Submesh > l_pSubmesh;

		for ( uint32_t i = 0; i < l_pMesh->GetNbSubmeshes(); ++i )
		{
			std::shared_ptr< Submesh > l_pCurrent = l_pMesh->GetSubmesh( i );

			// Read through const: a submesh without volumes of its own is not given any.
			if ( !l_pCurrent || !MayHitSphere( l_local.m_ptOrigin, l_local.m_ptDirection, static_cast< Submesh const & >( *l_pCurrent ).GetSphere() ) )
			{
				continue;
			}

			for ( std::shared_ptr< SmoothingGroup > const & l_pGroup : l_pCurrent->GetSmoothGroups() )
			{
				if ( !l_pGroup )
				{
					continue;
				}

				for ( std::shared_ptr< Face > const & l_pCandidate : l_pGroup->GetFaces() )
				{
					float l_fDistance = l_pCandidate ? l_local.Intersects( *l_pCandidate ) : -1.0f;

					// A negative l_fResult means no hit yet. The strict comparison keeps the first
					// face found when two are equally far, such as neighbours sharing the edge
					// that is hit.
					if ( l_fDistance >= l_fMinDistance && ( l_fResult < 0.0f || l_fDistance < l_fResult ) )
					{
						l_fResult = l_fDistance;
						l_pFace = l_pCandidate;
						l_pSubmesh = l_pCurrent;
					}
				}
			}
		}

		if ( l_fResult >= 0.0f )
		{
			if ( p_ppFace )
			{
				*p_ppFace = l_pFace;
			}

			if ( p_ppSubmesh )
			{
				*p_ppSubmesh = l_pSubmesh;
			}
		}

		return l_fResult;
	}

	Ray Ray::GetInNodeSpace( SceneNode const * p_pNode )const
	{
		Matrix4 l_inverse;

		if ( !p_pNode || !GetNodeTransform( p_pNode ).InvertAffine( l_inverse ) )
		{
			return Ray( m_ptOrigin, m_ptDirection );
		}

		// A prvalue: the copy constructor, which normalises, is not involved.
		return Ray( l_inverse.Transform( m_ptOrigin, 1.0 ), l_inverse.Transform( m_ptDirection, 0.0 ) );
	}

	Ray::Point3 Ray::NodeToWorld( SceneNode const * p_pNode, Point3 const & p_ptPoint )
	{
		return p_pNode ? GetNodeTransform( p_pNode ).Transform( p_ptPoint, 1.0 ) : p_ptPoint;
	}

	// The camera must have a viewport, while a missing parent node only means the identity
	// orientation. The origin has to be complete before the direction is computed, because it is
	// subtracted from the far-plane point.
	void Ray::_fromCamera( int p_iX, int p_iY, Camera const & p_camera )
	{
		SceneNode const * l_pNode = p_camera.GetParent();
		Viewport const * l_pViewport = p_camera.GetViewport();
		Quaternion l_orientation( l_pNode ? l_pNode->GetOrientation() : Quaternion::Identity );
		// The camera's position, moved along its own view axis by the near distance.
		m_ptOrigin = NodeToWorld( l_pNode, Point3() ) + l_orientation * Point3( 0.0f, 0.0f, l_pViewport->GetNearView() );
		// From there through the point of the far plane under the window point.
		m_ptDirection = l_pViewport->GetDirection( Point< int, 2 >( p_iX, p_iY ) ) - m_ptOrigin;
		m_ptDirection.Normalise();
	}
}
