#pragma once

#include "Trivet3D/scene/IdPoint.h"
#include "Trivet3D/scene/Vertex.h"

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Point.h"
#include "trivetutils/Serialisable.h"

#include <atomic>
#include <cstdint>

namespace Trivet3D
{
	class BinaryReader;
	class BinaryWriter;
	class Submesh;

	//! One triangle of a submesh: three corner vertices copied from mesh points, with the flat normal and
	//! tangent of its plane and the smooth normal and tangent of each corner.
	/*!
	Applying a normals mode copies the flat or the smooth set onto the corners that are not manual.
	Corner indices above 2 are outside the face; callers keep them in range.
	*/
	class Face : public Trivet::Utils::Serialisable, public Trivet::Utils::Textable, public MemoryTraced< Face >
	{
	public:
		//! Live faces.
		static std::atomic< uint64_t > FacesCount;
		//! Bytes of the binary record.
		static constexpr uint32_t RecordSize = 108;

	public:
		//! Three corners at (0, 0, 0) with index 0.
		Face();
		Face( IdPoint< float, 3 > const & p_a, IdPoint< float, 3 > const & p_b, IdPoint< float, 3 > const & p_c );
		//! The same, its corners' own blocks the 3 * Vertex::Size floats at p_pCorners, corner after corner:
		//! a slot of a store that outlives the face.
		Face( IdPoint< float, 3 > const & p_a, IdPoint< float, 3 > const & p_b, IdPoint< float, 3 > const & p_c, float * p_pCorners );
		Face( Face const & p_other );
		Face & operator=( Face const & p_other );
		~Face()override;

		//! The non-constant accessors mark the centre for recomputation: the caller may move the corner.
		Vertex & GetVertex( uint32_t p_uiIndex ) { _centreMayMove(); return m_vertex[p_uiIndex]; }
		Vertex const & GetVertex( uint32_t p_uiIndex )const { return m_vertex[p_uiIndex]; }
		Vertex * GetVertexPtr( uint32_t p_uiIndex ) { _centreMayMove(); return &m_vertex[p_uiIndex]; }
		Vertex const * GetVertexPtr( uint32_t p_uiIndex )const { _centreMayMove(); return &m_vertex[p_uiIndex]; }
		Vertex & operator[]( uint32_t p_uiIndex ) { return GetVertex( p_uiIndex ); }
		Vertex const & operator[]( uint32_t p_uiIndex )const { return GetVertex( p_uiIndex ); }

		//! Each returns a point viewing the face's own value: writing through it changes the face.
		Trivet::Math::Point< float, 3 > & GetFlatNormal() { return _view( eFlatNormal ); }
		Trivet::Math::Point< float, 3 > const & GetFlatNormal()const { return _view( eFlatNormal ); }
		Trivet::Math::Point< float, 3 > & GetFlatTangent() { return _view( eFlatTangent ); }
		Trivet::Math::Point< float, 3 > const & GetFlatTangent()const { return _view( eFlatTangent ); }
		Trivet::Math::Point< float, 3 > & GetSmoothNormal( uint32_t p_uiIndex ) { return _view( eSmoothNormals + p_uiIndex ); }
		Trivet::Math::Point< float, 3 > const & GetSmoothNormal( uint32_t p_uiIndex )const { return _view( eSmoothNormals + p_uiIndex ); }
		Trivet::Math::Point< float, 3 > & GetSmoothTangent( uint32_t p_uiIndex ) { return _view( eSmoothTangents + p_uiIndex ); }
		Trivet::Math::Point< float, 3 > const & GetSmoothTangent( uint32_t p_uiIndex )const { return _view( eSmoothTangents + p_uiIndex ); }

		//! Each stores the value normalised (a null vector stays as it is).
		void SetFlatNormal( Trivet::Math::Point< float, 3 > const & p_ptNormal );
		void SetFlatTangent( Trivet::Math::Point< float, 3 > const & p_ptTangent );
		void SetSmoothNormal( uint32_t p_uiIndex, Trivet::Math::Point< float, 3 > const & p_ptNormal );
		void SetSmoothTangent( uint32_t p_uiIndex, Trivet::Math::Point< float, 3 > const & p_ptTangent );

		//! The flat normal and tangent onto every corner that is not manual.
		void SetFlatNormals();
		//! Each corner's smooth normal and tangent onto it, when it is not manual.
		void SetSmoothNormals();

		void SetVertexTexCoords( uint32_t p_uiIndex, float p_u, float p_v, bool p_bManual = false );
		void SetVertexTexCoords( uint32_t p_uiIndex, Trivet::Math::Point< float, 2 > const & p_ptUV, bool p_bManual = false );
		void SetVertexTexCoords( uint32_t p_uiIndex, float const * p_pUV, bool p_bManual = false );
		void SetVertexNormal( uint32_t p_uiIndex, float p_x, float p_y, float p_z, bool p_bManual = false );
		void SetVertexNormal( uint32_t p_uiIndex, Trivet::Math::Point< float, 3 > const & p_ptNormal, bool p_bManual = false );
		void SetVertexNormal( uint32_t p_uiIndex, float const * p_pNormal, bool p_bManual = false );
		void SetVertexTangent( uint32_t p_uiIndex, float p_x, float p_y, float p_z, bool p_bManual = false );
		void SetVertexTangent( uint32_t p_uiIndex, Trivet::Math::Point< float, 3 > const & p_ptTangent, bool p_bManual = false );
		void SetVertexTangent( uint32_t p_uiIndex, float const * p_pTangent, bool p_bManual = false );

		//! Corners 0, 1 and 2 at once.
		void SetTextureCoords( Trivet::Math::Point< float, 2 > const & p_a, Trivet::Math::Point< float, 2 > const & p_b, Trivet::Math::Point< float, 2 > const & p_c, bool p_bManual = false );
		void SetNormals( Trivet::Math::Point< float, 3 > const & p_a, Trivet::Math::Point< float, 3 > const & p_b, Trivet::Math::Point< float, 3 > const & p_c, bool p_bManual = false );
		void SetTangents( Trivet::Math::Point< float, 3 > const & p_a, Trivet::Math::Point< float, 3 > const & p_b, Trivet::Math::Point< float, 3 > const & p_c, bool p_bManual = false );

		//! The mean of the three corner positions, recomputed after a corner access that may move one.
		Trivet::Math::Point< float, 3 > const & GetFaceCenter()const;

		//! The 108-byte record: the three point indices, the corner normals, tangents and texture coordinates.
		bool Save( Trivet::Utils::File & p_file )const override;
		bool Save( BinaryWriter & p_writer )const;
		//! Faces are read through the forms below.
		bool Load( Trivet::Utils::File & p_file ) override;
		//! The record after its three indices: normals (also the smooth normals), tangents (also the smooth
		//! tangents) and texture coordinates, stored as read.
		bool Load( Trivet::Utils::File & p_file, Submesh * p_pSubmesh );
		bool Load( BinaryReader & p_reader );

		//! The face, uv, normals and tangents lines of the scene script.
		bool Write( Trivet::Utils::File & p_file )const override;
		//! Faces are read through the form below.
		bool Read( Trivet::Utils::File & p_file ) override;
		//! Reads the uv, normals and tangents lines that follow a face line.
		bool Read( Trivet::Utils::File & p_file, Submesh * p_pSubmesh );

	private:
		// The groups and the submesh compute normals on the raw values, without making points.
		friend class SmoothingGroup;
		friend class Submesh;
		// A block of faces counts them (FacesCount, Vertex::Count) all at once.
		friend class FaceBlock;
		struct CountedByContainer
		{
		};

		//! The corner-store form, not counted by itself: neither the face nor its vertices.
		Face( IdPoint< float, 3 > const & p_a, IdPoint< float, 3 > const & p_b, IdPoint< float, 3 > const & p_c, float * p_pCorners, CountedByContainer );

		//! Places of the values, three floats each.
		enum : uint32_t
		{
			eFlatNormal = 0,
			eFlatTangent = 1,
			eSmoothNormals = 2,
			eSmoothTangents = 5,
			eCenter = 8,
			eValueCount = 9,
			//! The values the face holds itself; the centre is kept with the points.
			eStoredCount = 8,
		};

		//! Points viewing the values, and the cached centre: what few faces need.
		struct ValueViews
		{
			Trivet::Math::Point< float, 3 > m_points[eValueCount];
			float m_center[3] = {};
			bool m_bCenterComputed = false;
		};

		//! Floats of a binary record after its three indices.
		static constexpr uint32_t RecordValueCount = 24;

		//! The values of a binary record after its indices: corner normals, tangents, texture coordinates.
		void _setRecordValues( float const * p_pValues );

		float * _values( uint32_t p_uiValue ) { return m_arrayValues[p_uiValue]; }
		float const * _values( uint32_t p_uiValue )const { return m_arrayValues[p_uiValue]; }
		//! The point viewing the value, made with the others on the first call.
		Trivet::Math::Point< float, 3 > & _view( uint32_t p_uiValue )const;
		ValueViews & _views()const;
		//! The cached centre, when there is one, is to be recomputed.
		void _centreMayMove()const
		{
			if ( ValueViews * l_pViews = m_pViews.load( std::memory_order_acquire ) )
			{
				l_pViews->m_bCenterComputed = false;
			}
		}
		//! The centre and its state taken from another face.
		void _copyCentre( Face const & p_other );
		//! Counted in FacesCount by its container, as its corners are in Vertex::Count.
		bool _isContainerCounted()const { return ( m_vertex[0].m_uiFlags & Vertex::ContainerCountFlag ) != 0; }
		void _setNormalised( uint32_t p_uiValue, Trivet::Math::Point< float, 3 > const & p_ptValue );

	private:
		Vertex m_vertex[3];
		//! Flat normal and tangent, smooth normals and tangents of corners 0 to 2.
		mutable float m_arrayValues[eStoredCount][3];
		//! Points viewing the values and the centre, made when one is first asked for.
		mutable std::atomic< ValueViews * > m_pViews;
	};
}
