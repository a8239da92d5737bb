#pragma once

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Point.h"

#include <memory>

namespace Trivet
{
	namespace Math
	{
		class CubeBox;
		class SphereBox;
	}
}

namespace Trivet3D
{
	class Camera;
	class Face;
	class Geometry;
	class SceneNode;
	class Submesh;

	//! A half-line (origin, direction) with intersection tests against triangles, boxes, spheres, points and
	//! geometries.
	/*!
	Every test answers the distance t, so that the hit point is origin + direction * t (in units of the
	direction's length), or -1 for a miss. All arithmetic is single precision.
	A node's transform is the product of the matrices of the node and its ancestors, in the order the
	pipeline applies them when the scene is drawn; the geometry test works in the geometry's node space.
	*/
	class Ray : public MemoryTraced< Ray >
	{
	public:
		typedef Trivet::Math::Point< float, 3 > Point3;

	public:
		//! Both copied; the direction is not normalised.
		Ray( Point3 const & p_ptOrigin, Point3 const & p_ptDirection );
		//! The pick ray through a window point: from the camera's position plus its orientation applied to
		//! (0, 0, near), towards the far-plane point under the window point (Viewport::GetDirection), normalised.
		Ray( Trivet::Math::Point< int, 2 > const & p_ptPoint, Camera const & p_camera );
		Ray( int p_iX, int p_iY, Camera const & p_camera );
		//! Copies both points, then normalises the direction.
		Ray( Ray const & p_other );
		//! Copies both points; the direction is not normalised.
		Ray & operator=( Ray const & p_other );
		~Ray();

		//! Two-sided Moller-Trumbore: negative for a hit behind the origin; -1 for a miss, a null
		//! determinant or a null distance.
		float Intersects( Point3 const & p_ptA, Point3 const & p_ptB, Point3 const & p_ptC )const;
		//! The triangle test on the positions of corners 0, 1 and 2.
		float Intersects( Face const & p_face )const;
		//! The nearest of the box's twelve triangles hit at a distance of 0 or more, else -1.
		float Intersects( Trivet::Math::CubeBox const & p_box )const;
		//! The nearer of the two crossings beyond 0.1, else -1; the direction is taken as unit length.
		float Intersects( Trivet::Math::SphereBox const & p_sphere )const;
		//! The distance along the ray of a point lying on it (within 1e-3 of the line), else -1.
		float Intersects( Point3 const & p_ptPoint )const;
		//! The distance of the nearest face hit on the geometry's mesh, else -1.
		/*!
		The test runs in the geometry's node space; hits nearer than a small distance from the origin are
		ignored, so that a ray starting on a surface does not hit that surface. Geometries without a mesh
		or a node are missed. The outputs, when not null, receive the face and the submesh of the nearest hit, and
		are left alone on a miss.
		*/
		float Intersects( Geometry * p_pGeometry, std::shared_ptr< Face > * p_ppFace, std::shared_ptr< Submesh > * p_ppSubmesh )const;

		//! False, with p_ptResult unchanged, when v points against the direction; else the projection of v
		//! on the ray's line, correct for a unit direction.
		bool ProjectVertex( Point3 const & p_ptVertex, Point3 & p_ptResult )const;

		//! This ray in the node's space: the inverse of the node's transform applied to the origin and to
		//! the direction (not normalised), so that distances along both rays are the same.
		//! Unchanged when the node is null or its transform cannot be inverted.
		Ray GetInNodeSpace( SceneNode const * p_pNode )const;
		//! The point of the node's space in world space (unchanged for a null node).
		static Point3 NodeToWorld( SceneNode const * p_pNode, Point3 const & p_ptPoint );

		Point3 const & GetOrigin()const { return m_ptOrigin; }
		Point3 const & GetDirection()const { return m_ptDirection; }
		void SetOrigin( Point3 const & p_ptOrigin ) { m_ptOrigin = p_ptOrigin; }
		void SetDirection( Point3 const & p_ptDirection ) { m_ptDirection = p_ptDirection; }

	private:
		void _fromCamera( int p_iX, int p_iY, Camera const & p_camera );

	private:
		Point3 m_ptOrigin;
		Point3 m_ptDirection;
	};
}
