/*
 * Keeps a triangle's three corner vertices beside a plain array of eight vectors: the flat normal
 * and tangent, and the smooth pair of each corner. The setters for these write the array, and
 * SetFlatNormals or SetSmoothNormals then copies one set onto the corners. Points viewing the
 * array, and the cached centre, are made on first request in a separate block. Save and Load
 * exchange a binary record, Write and Read text lines; the readers expect the face's indices to
 * have been consumed already.
 */
#include "Trivet3D/scene/Face.h"

#include "Trivet3D/scene/BinaryReader.h"
#include "Trivet3D/scene/BinaryWriter.h"

#include "Trivet3D/main/Logger.h"

#include "trivetutils/File.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::Utils;

namespace Trivet3D
{
	std::atomic< uint64_t > Face::FacesCount{ 0 };

	namespace
	{
		IdPoint< float, 3 > const Origin;

		//! Reads one line and takes p_uiCount numbers from it; false when the line or its words fell short.
		bool ReadValues( File & p_file, uint32_t p_uiCount, float * p_pValues, bool & p_bRead )
		{
			String l_strLine;
			size_t l_uiRead = p_file.ReadLine( l_strLine, 1024, "\r\n" );
			// Reaching the end of the file counts one character that is not there.
			p_bRead = l_uiRead > 0 && !( l_strLine.empty() && !p_file.IsOk() );
			bool l_bReturn = p_bRead;

			if ( l_bReturn )
			{
				std::vector< String > l_arrayWords = l_strLine.Split( " \t,;", 10, true );

				// Here p_bRead stays true while the result is false, which lets Read tell a short
				// line from the end of the file.
				if ( l_arrayWords.size() < p_uiCount )
				{
					Logger::LogError( String( "Wrong number of args" ), false );
					l_bReturn = false;
				}
				else
				{
					if ( l_arrayWords.size() > p_uiCount )
					{
						Logger::LogWarning( std::string( "More arguments than needed, keeping only the last ones" ) );
						// With 7 words for 6 values the first is erased, so the keyword that Write
						// puts before the numbers may still be on the line.
						l_arrayWords.erase( l_arrayWords.begin(), l_arrayWords.end() - p_uiCount );
					}

					for ( uint32_t i = 0; i < p_uiCount; ++i )
					{
						p_pValues[i] = l_arrayWords[i].ToFloat();
					}
				}
			}

			return l_bReturn;
		}
	}

	Face::Face()
		: Face( Origin, Origin, Origin )
	{
	}

	Face::Face( IdPoint< float, 3 > const & p_a, IdPoint< float, 3 > const & p_b, IdPoint< float, 3 > const & p_c )
		: Serialisable()
		, Textable()
		, m_vertex{ p_a, p_b, p_c }
		, m_arrayValues{}
		, m_pViews( nullptr )
	{
		FacesCount++;
	}

	Face::Face( IdPoint< float, 3 > const & p_a, IdPoint< float, 3 > const & p_b, IdPoint< float, 3 > const & p_c, float * p_pCorners )
		: Serialisable()
		, Textable()
		, m_vertex{ Vertex( p_a, p_pCorners ), Vertex( p_b, p_pCorners + Vertex::Size ), Vertex( p_c, p_pCorners + 2 * Vertex::Size ) }
		, m_arrayValues{}
		, m_pViews( nullptr )
	{
		FacesCount++;
	}

	// Raises no count: the container adds the face and its three vertices later, and the
	// destructor knows from a vertex flag not to subtract the face.
	Face::Face( IdPoint< float, 3 > const & p_a, IdPoint< float, 3 > const & p_b, IdPoint< float, 3 > const & p_c, float * p_pCorners, CountedByContainer )
		: Serialisable()
		, Textable()
		, m_vertex{ Vertex( p_a, p_pCorners, Vertex::CountedByContainer() ), Vertex( p_b, p_pCorners + Vertex::Size, Vertex::CountedByContainer() ), Vertex( p_c, p_pCorners + 2 * Vertex::Size, Vertex::CountedByContainer() ) }
		, m_arrayValues{}
		, m_pViews( nullptr )
	{
	}

	// The source's points are not shared, because they view the source's own array; this face
	// makes its own when asked.
	Face::Face( Face const & p_other )
		: Serialisable()
		, Textable()
		, MemoryTraced< Face >( p_other )
		, m_vertex{ p_other.m_vertex[0], p_other.m_vertex[1], p_other.m_vertex[2] }
		, m_pViews( nullptr )
	{
		std::copy_n( &p_other.m_arrayValues[0][0], eStoredCount * 3, &m_arrayValues[0][0] );
		_copyCentre( p_other );
		FacesCount++;
	}

	Face & Face::operator=( Face const & p_other )
	{
		if ( this != &p_other )
		{
			for ( uint32_t i = 0; i < 3; ++i )
			{
				m_vertex[i] = p_other.m_vertex[i];
			}

			// The points viewing this face's values stay as they are.
			std::copy_n( &p_other.m_arrayValues[0][0], eStoredCount * 3, &m_arrayValues[0][0] );
			_copyCentre( p_other );
		}

		return *this;
	}

	Face::~Face()
	{
		delete m_pViews.load( std::memory_order_acquire );

		// The flag sits in corner 0, which is still alive in this body. A face counted by its
		// container must not lower the count here, or it would be taken off twice.
		if ( !_isContainerCounted() )
		{
			FacesCount--;
		}
	}

	void Face::SetFlatNormal( Point< float, 3 > const & p_ptNormal )
	{
		_setNormalised( eFlatNormal, p_ptNormal );
	}

	void Face::SetFlatTangent( Point< float, 3 > const & p_ptTangent )
	{
		_setNormalised( eFlatTangent, p_ptTangent );
	}

	// Places 2 to 4 hold the smooth normals, so an index of 3 would overwrite corner 0's smooth
	// tangent at place 5.
	void Face::SetSmoothNormal( uint32_t p_uiIndex, Point< float, 3 > const & p_ptNormal )
	{
		_setNormalised( eSmoothNormals + p_uiIndex, p_ptNormal );
	}

	void Face::SetSmoothTangent( uint32_t p_uiIndex, Point< float, 3 > const & p_ptTangent )
	{
		_setNormalised( eSmoothTangents + p_uiIndex, p_ptTangent );
	}

	void Face::SetFlatNormals()
	{
		for ( Vertex & l_vertex : m_vertex )
		{
			// One manual flag covers both values: a manual corner keeps its normal and its
			// tangent. Passing false leaves the others open to the next change of mode.
			if ( !l_vertex.IsManual() )
			{
				l_vertex.SetNormal( _values( eFlatNormal ), false );
				l_vertex.SetTangent( _values( eFlatTangent ), false );
			}
		}
	}

	void Face::SetSmoothNormals()
	{
		for ( uint32_t i = 0; i < 3; ++i )
		{
			if ( !m_vertex[i].IsManual() )
			{
				m_vertex[i].SetNormal( _values( eSmoothNormals + i ), false );
				m_vertex[i].SetTangent( _values( eSmoothTangents + i ), false );
			}
		}
	}

	// This setter and those after it reach m_vertex directly instead of through GetVertex: they
	// leave the corner positions alone, so the cached centre stays valid.
	void Face::SetVertexTexCoords( uint32_t p_uiIndex, float p_u, float p_v, bool p_bManual )
	{
		m_vertex[p_uiIndex].SetTexCoord( p_u, p_v, p_bManual );
	}

	void Face::SetVertexTexCoords( uint32_t p_uiIndex, Point< float, 2 > const & p_ptUV, bool p_bManual )
	{
		m_vertex[p_uiIndex].SetTexCoord( p_ptUV, p_bManual );
	}

	void Face::SetVertexTexCoords( uint32_t p_uiIndex, float const * p_pUV, bool p_bManual )
	{
		m_vertex[p_uiIndex].SetTexCoord( p_pUV, p_bManual );
	}

	void Face::SetVertexNormal( uint32_t p_uiIndex, float p_x, float p_y, float p_z, bool p_bManual )
	{
		m_vertex[p_uiIndex].SetNormal( p_x, p_y, p_z, p_bManual );
	}

	void Face::SetVertexNormal( uint32_t p_uiIndex, Point< float, 3 > const & p_ptNormal, bool p_bManual )
	{
		m_vertex[p_uiIndex].SetNormal( p_ptNormal, p_bManual );
	}

	void Face::SetVertexNormal( uint32_t p_uiIndex, float const * p_pNormal, bool p_bManual )
	{
		m_vertex[p_uiIndex].SetNormal( p_pNormal, p_bManual );
	}

	void Face::SetVertexTangent( uint32_t p_uiIndex, float p_x, float p_y, float p_z, bool p_bManual )
	{
		m_vertex[p_uiIndex].SetTangent( p_x, p_y, p_z, p_bManual );
	}

	void Face::SetVertexTangent( uint32_t p_uiIndex, Point< float, 3 > const & p_ptTangent, bool p_bManual )
	{
		m_vertex[p_uiIndex].SetTangent( p_ptTangent, p_bManual );
	}

	void Face::SetVertexTangent( uint32_t p_uiIndex, float const * p_pTangent, bool p_bManual )
	{
		m_vertex[p_uiIndex].SetTangent( p_pTangent, p_bManual );
	}

	void Face::SetTextureCoords( Point< float, 2 > const & p_a, Point< float, 2 > const & p_b, Point< float, 2 > const & p_c, bool p_bManual )
	{
		m_vertex[0].SetTexCoord( p_a, p_bManual );
		m_vertex[1].SetTexCoord( p_b, p_bManual );
		m_vertex[2].SetTexCoord( p_c, p_bManual );
	}

	void Face::SetNormals( Point< float, 3 > const & p_a, Point< float, 3 > const & p_b, Point< float, 3 > const & p_c, bool p_bManual )
	{
		m_vertex[0].SetNormal( p_a, p_bManual );
		m_vertex[1].SetNormal( p_b, p_bManual );
		m_vertex[2].SetNormal( p_c, p_bManual );
	}

	void Face::SetTangents( Point< float, 3 > const & p_a, Point< float, 3 > const & p_b, Point< float, 3 > const & p_c, bool p_bManual )
	{
		m_vertex[0].SetTangent( p_a, p_bManual );
		m_vertex[1].SetTangent( p_b, p_bManual );
		m_vertex[2].SetTangent( p_c, p_bManual );
	}

	// Computes on first use, then answers from the cache until its flag is cleared. Corners (0, 0,
	// 0), (3, 0, 0) and (0, 3, 0) give (1, 1, 0). The returned point views m_center, so a later
	// recomputation also changes what an earlier reference shows.
	Point< float, 3 > const & Face::GetFaceCenter()const
	{
		ValueViews & l_views = _views();

		if ( !l_views.m_bCenterComputed )
		{
			Point< float, 3 > const l_ptCenter = ( Point< float, 3 >( m_vertex[0].const_ptr() ) + Point< float, 3 >( m_vertex[1].const_ptr() ) + Point< float, 3 >( m_vertex[2].const_ptr() ) ) / 3.0f;
			std::copy_n( l_ptCenter.GetCoords(), 3, l_views.m_center );
			l_views.m_bCenterComputed = true;
		}

		return l_views.m_points[eCenter];
	}

	bool Face::Save( File & p_file )const
	{
		BinaryWriter l_writer( p_file );
		return Save( l_writer ) && l_writer.Flush();
	}

	bool Face::Save( BinaryWriter & p_writer )const
	{
		// The record, field by field: in a vertex, the normal is floats 3 to 5, the tangent 6 to 8 and the
		// texture coordinates 9 and 10.
		float l_values[24];

		// Grouped by kind, then by corner: normals at 0 to 8, tangents at 9 to 17, texture
		// coordinates at 18 to 23. Corner 1 thus starts at 3, 12 and 20. _setRecordValues relies
		// on the same layout.
		for ( uint32_t i = 0; i < 3; ++i )
		{
			float const * l_pVertex = m_vertex[i].const_ptr();
			std::copy_n( l_pVertex + 3, 3, &l_values[i * 3] );
			std::copy_n( l_pVertex + 6, 3, &l_values[9 + i * 3] );
			std::copy_n( l_pVertex + 9, 2, &l_values[18 + i * 2] );
		}

		return p_writer.Write( m_vertex[0].GetIndex() )
			&& p_writer.Write( m_vertex[1].GetIndex() )
			&& p_writer.Write( m_vertex[2].GetIndex() )
			&& p_writer.WriteFloats( l_values, 24 );
	}

	bool Face::Load( File & )
	{
		return false;
	}

	bool Face::Load( File & p_file, Submesh * )
	{
		BinaryReader l_reader( p_file );
		return Load( l_reader );
	}

	bool Face::Load( BinaryReader & p_reader )
	{
		// Normals, tangents and texture coordinates of the three corners, as one block.
		float l_values[RecordValueCount];
		bool l_bReturn = p_reader.ReadFloats( l_values, RecordValueCount, "face record" );

		if ( l_bReturn )
		{
			_setRecordValues( l_values );
		}

		_centreMayMove();
		return l_bReturn;
	}

	// Writes straight into the vertex floats, bypassing the setters, so nothing is normalised. The
	// same vectors go into the smooth set, so that SetSmoothNormals later puts the loaded values
	// back on corners that are not manual. The flat pair is not touched.
	void Face::_setRecordValues( float const * p_pValues )
	{
		for ( uint32_t i = 0; i < 3; ++i )
		{
			float * l_pVertex = m_vertex[i].ptr();
			std::copy_n( &p_pValues[i * 3], 3, l_pVertex + 3 );
			std::copy_n( &p_pValues[9 + i * 3], 3, l_pVertex + 6 );
			std::copy_n( &p_pValues[18 + i * 2], 2, l_pVertex + 9 );
			std::copy_n( &p_pValues[i * 3], 3, _values( eSmoothNormals + i ) );
			std::copy_n( &p_pValues[9 + i * 3], 3, _values( eSmoothTangents + i ) );
		}

		_centreMayMove();
	}

	// Stops at the first line that fails to print, leaving the earlier ones in the file. Read
	// depends on this order of uv, normals and tangents. The text has six decimals, so it can be
	// less exact than the binary record.
	bool Face::Write( File & p_file )const
	{
		// In a vertex, the normal is floats 3 to 5, the tangent 6 to 8 and the texture coordinates 9 and 10.
		float const * l_a = m_vertex[0].const_ptr();
		float const * l_b = m_vertex[1].const_ptr();
		float const * l_c = m_vertex[2].const_ptr();
		bool l_bReturn = p_file.Print( 1024, "\t\t\t\tface %u %u %u\n", m_vertex[0].GetIndex(), m_vertex[1].GetIndex(), m_vertex[2].GetIndex() ) > 0;

		if ( l_bReturn )
		{
			l_bReturn = p_file.Print( 1024, "\t\t\t\tuv %f %f %f %f %f %f\n"
				, l_a[9], l_a[10]
				, l_b[9], l_b[10]
				, l_c[9], l_c[10] ) > 0;
		}

		if ( l_bReturn )
		{
			l_bReturn = p_file.Print( 1024, "\t\t\t\tnormals %f %f %f %f %f %f %f %f %f\n"
				, l_a[3], l_a[4], l_a[5]
				, l_b[3], l_b[4], l_b[5]
				, l_c[3], l_c[4], l_c[5] ) > 0;
		}

		if ( l_bReturn )
		{
			l_bReturn = p_file.Print( 1024, "\t\t\t\ttangents %f %f %f %f %f %f %f %f %f\n"
				, l_a[6], l_a[7], l_a[8]
				, l_b[6], l_b[7], l_b[8]
				, l_c[6], l_c[7], l_c[8] ) > 0;
		}

		return l_bReturn;
	}

	bool Face::Read( File & )
	{
		return false;
	}

	// Each line is read only when the one before it was good. A missing uv line returns before the
	// face is changed; a short one sets zero texture coordinates and leaves the normals and
	// tangents lines unread.
	bool Face::Read( File & p_file, Submesh * )
	{
		float l_uv[6] = {};
		bool l_bRead = false;
		bool l_bReturn = ReadValues( p_file, 6, l_uv, l_bRead );

		if ( !l_bRead )
		{
			return false;
		}

		if ( !l_bReturn )
		{
			std::fill_n( l_uv, 6, 0.0f );
		}

		for ( uint32_t i = 0; i < 3; ++i )
		{
			m_vertex[i].SetTexCoord( l_uv[i * 2], l_uv[i * 2 + 1], false );
		}

		if ( l_bReturn )
		{
			float l_normals[9] = {};
			l_bReturn = ReadValues( p_file, 9, l_normals, l_bRead );

			if ( l_bReturn )
			{
				for ( uint32_t i = 0; i < 3; ++i )
				{
					// The corner is handed the vector as read, while the smooth copy is stored
					// normalised: (0, 0, 2) becomes (0, 0, 1) there.
					m_vertex[i].SetNormal( &l_normals[i * 3], false );
					SetSmoothNormal( i, Point< float, 3 >( &l_normals[i * 3] ) );
				}
			}
		}

		if ( l_bReturn )
		{
			float l_tangents[9] = {};
			l_bReturn = ReadValues( p_file, 9, l_tangents, l_bRead );

			if ( l_bReturn )
			{
				for ( uint32_t i = 0; i < 3; ++i )
				{
					m_vertex[i].SetTangent( &l_tangents[i * 3], false );
					SetSmoothTangent( i, Point< float, 3 >( &l_tangents[i * 3] ) );
				}
			}
		}

		typedef Point< float, 3 > Point3;
		// The sum needs no division by three, because the setter normalises it: three normals (0,
		// 0, 1) add up to (0, 0, 3), stored as (0, 0, 1). This also runs after a failed normals or
		// tangents line, on the smooth values held at that point.
		SetFlatNormal( Point3( _values( eSmoothNormals ) ) + Point3( _values( eSmoothNormals + 1 ) ) + Point3( _values( eSmoothNormals + 2 ) ) );
		SetFlatTangent( Point3( _values( eSmoothTangents ) ) + Point3( _values( eSmoothTangents + 1 ) ) + Point3( _values( eSmoothTangents + 2 ) ) );
		return l_bReturn;
	}

	Point< float, 3 > & Face::_view( uint32_t p_uiValue )const
	{
		return _views().m_points[p_uiValue];
	}

	// Keeps at most one set of points per face without a lock. The acquire load pairs with the
	// publishing exchange below, so a thread that sees the pointer also sees the linked points.
	Face::ValueViews & Face::_views()const
	{
		ValueViews * l_pViews = m_pViews.load( std::memory_order_acquire );

		if ( !l_pViews )
		{
			std::unique_ptr< ValueViews > l_pNew = std::make_unique< ValueViews >();

			for ( uint32_t i = 0; i < eStoredCount; ++i )
			{
				l_pNew->m_points[i].LinkCoords( m_arrayValues[i] );
			}

			l_pNew->m_points[eCenter].LinkCoords( l_pNew->m_center );

			// Two threads reading the same face may get here together: one set of points wins.
			if ( m_pViews.compare_exchange_strong( l_pViews, l_pNew.get(), std::memory_order_acq_rel, std::memory_order_acquire ) )
			{
				// The face now owns the set and its destructor deletes it. When the exchange
				// fails, it puts the winner's pointer in l_pViews, and l_pNew frees the losing
				// set.
				l_pViews = l_pNew.release();
			}
		}

		return *l_pViews;
	}

	void Face::_copyCentre( Face const & p_other )
	{
		ValueViews const * l_pOther = p_other.m_pViews.load( std::memory_order_acquire );

		// The block of points is made here only when there is a centre to keep, so copying a face
		// whose centre was never asked for does not allocate one.
		if ( l_pOther && l_pOther->m_bCenterComputed )
		{
			ValueViews & l_views = _views();
			std::copy_n( l_pOther->m_center, 3, l_views.m_center );
			l_views.m_bCenterComputed = true;
		}
		else
		{
			_centreMayMove();
		}
	}

	// Copies into the array in place, so points already viewing the value stay linked and show the
	// new one.
	void Face::_setNormalised( uint32_t p_uiValue, Point< float, 3 > const & p_ptValue )
	{
		Point< float, 3 > l_ptValue( p_ptValue );
		l_ptValue.Normalise();
		std::copy_n( l_ptValue.GetCoords(), 3, _values( p_uiValue ) );
	}
}
